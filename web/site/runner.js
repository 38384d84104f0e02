// The runner's module as JavaScript sees it: one call runs a script and copies out everything the
// page shows of the run, one call draws a page. Loaded by the page's worker, the page itself and
// Node (the tests), so it only names what all three have.
(function (root) {
  'use strict';

  const page_bytes = 4000;
  const frame_bytes = 4 + page_bytes;

  function copy_bytes(m, ptr, size) {
    return m.HEAPU8.slice(ptr, ptr + size);
  }

  function with_bytes(m, bytes, fn) {
    const ptr = m._malloc(bytes.length + 1);
    try {
      m.HEAPU8.set(bytes, ptr);
      m.HEAPU8[ptr + bytes.length] = 0;
      return fn(ptr, bytes.length);
    } finally {
      m._free(ptr);
    }
  }

  // Runs `source` (a Uint8Array of the script's bytes) named `name` in messages. mode is a video
  // mode or -1; maxSteps 0 is no limit.
  function run(m, source, options) {
    const name = new TextEncoder().encode((options.name || 'playground.prg'));
    const status = with_bytes(m, name, (name_ptr) =>
      with_bytes(m, source, (ptr, length) =>
        m._scrfx_web_run(ptr, length, name_ptr, options.mode ?? -1, options.cp437 ? 1 : 0, options.maxSteps || 0)));
    const lines = m._scrfx_web_output_lines();
    const at = m._scrfx_web_output_at() >>> 2;
    const positions = m._scrfx_web_error_positions() >>> 2;
    const errors_text = new TextDecoder().decode(copy_bytes(m, m._scrfx_web_errors(), m._scrfx_web_errors_size()));
    const error_lines = errors_text.split('\n').filter((l) => l.length > 0);
    const errors = error_lines.map((text, k) => ({
      text,
      line: m.HEAP32[positions + 2 * k],
      column: m.HEAP32[positions + 2 * k + 1],
    }));
    return {
      status: ['done', 'syntax error', 'runtime error'][status],
      output: copy_bytes(m, m._scrfx_web_output(), m._scrfx_web_output_size()),
      output_at: Array.from(m.HEAPU32.subarray(at, at + lines)),
      errors,
      frames: copy_bytes(m, m._scrfx_web_frames(), m._scrfx_web_frames_size()),
      frame_modes: copy_bytes(m, m._scrfx_web_frame_modes(), m._scrfx_web_frames_size() / frame_bytes),
      pauses: m._scrfx_web_pauses(),
      page: copy_bytes(m, m._scrfx_web_page(), page_bytes),
      mode: m._scrfx_web_mode(),
      steps: m._scrfx_web_steps(),
    };
  }

  // The page as the VGA shows it: an RGBA copy, 720x400 for the built-in font.
  function render(m, page, mode, blink, blinkVisible) {
    m.HEAPU8.set(page, m._scrfx_web_page_in());
    const ptr = m._scrfx_web_render(mode, blink ? 1 : 0, blinkVisible ? 1 : 0);
    if (!ptr) throw new Error('the built-in font is unusable');
    const width = m._scrfx_web_render_width();
    const height = m._scrfx_web_render_height();
    return { width, height, rgba: m.HEAPU8.slice(ptr, ptr + width * height * 4) };
  }

  function page_blinks(m, page, mode) {
    m.HEAPU8.set(page, m._scrfx_web_page_in());
    return m._scrfx_web_page_blinks(mode) !== 0;
  }

  // Code page 437 bytes as text, each byte by its glyph.
  function cp437_text(m, bytes) {
    return with_bytes(m, bytes, (ptr, length) => {
      const out = m._scrfx_web_cp437_to_utf8(ptr, length);
      return new TextDecoder().decode(copy_bytes(m, out, m._scrfx_web_text_size()));
    });
  }

  const api = { run, render, page_blinks, cp437_text, page_bytes, frame_bytes };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.scrfx_runner = api;
})(typeof self !== 'undefined' ? self : this);
