/* The part of zlib the font reader names, for the browser build, whose font is unpacked when
   the site is built: inflating always fails to start, so gzipped bytes are refused. */
#pragma once

typedef unsigned char Bytef;
typedef unsigned int uInt;

typedef struct z_stream_s {
    Bytef* next_in;
    uInt avail_in;
    Bytef* next_out;
    uInt avail_out;
} z_stream;

#define Z_OK 0
#define Z_STREAM_END 1
#define Z_NO_FLUSH 0
#define Z_BUF_ERROR (-5)
#define Z_VERSION_ERROR (-6)
#define MAX_WBITS 15

static inline int inflateInit2(z_stream* z, int bits) {
    (void)z;
    (void)bits;
    return Z_VERSION_ERROR;
}
static inline int inflate(z_stream* z, int flush) {
    (void)z;
    (void)flush;
    return Z_BUF_ERROR;
}
static inline int inflateEnd(z_stream* z) {
    (void)z;
    return Z_OK;
}
