/* C helpers of the binding's Harbour tests: values a .prg cannot spell, and a look at the GT's
   cells and driver functions the binding must respect. */
#include <math.h>

#include "hbapi.h"
#include "hbapiitm.h"
#include "hbgtcore.h"

HB_FUNC(NAN) { hb_retnd(NAN); }
HB_FUNC(INF) { hb_retnd(HUGE_VAL); }

static int s_target;
HB_FUNC(PTR) { hb_retptr(&s_target); }

/* PUTCELL( nRow, nCol, nChar, nColour, nFlags ): one GT cell as given, the character a
   Unicode value. */
HB_FUNC(PUTCELL) {
    PHB_GT pGT = hb_gt_Base();
    if (pGT) {
        HB_GTSELF_PUTSCRCHAR(pGT, hb_parni(1), hb_parni(2), hb_parni(4), (HB_BYTE)hb_parni(5), (HB_USHORT)hb_parni(3));
        hb_gt_BaseFree(pGT);
    }
}

/* GETCELL( nRow, nCol ) -> { nChar, nColour, nFlags } */
HB_FUNC(GETCELL) {
    PHB_GT pGT = hb_gt_Base();
    int iColour = -1;
    HB_BYTE bFlags = 0;
    HB_USHORT usChar = 0;
    PHB_ITEM pOut = hb_itemArrayNew(3);
    if (pGT) {
        HB_GTSELF_GETSCRCHAR(pGT, hb_parni(1), hb_parni(2), &iColour, &bFlags, &usChar);
        hb_gt_BaseFree(pGT);
    }
    hb_arraySetNI(pOut, 1, usChar);
    hb_arraySetNI(pOut, 2, iColour);
    hb_arraySetNI(pOut, 3, bFlags);
    hb_itemReturnRelease(pOut);
}

/* PERCELL(): from now on the GT's cells are written through a function of this file, as a
   driver with cells of its own would, so the binding cannot write them in place. PERCELLS()
   counts the cells written that way. */
static HB_BOOL (*s_put)(PHB_GT, int, int, int, HB_BYTE, HB_USHORT);
static HB_MAXINT s_puts;

static HB_BOOL put_char(PHB_GT pGT, int iRow, int iCol, int iColor, HB_BYTE bAttr, HB_USHORT usChar) {
    ++s_puts;
    return s_put(pGT, iRow, iCol, iColor, bAttr, usChar);
}

HB_FUNC(PERCELL) {
    PHB_GT pGT = hb_gt_Base();
    if (pGT) {
        if (!s_put) {
            s_put = pGT->pFuncTable->PutChar;
            pGT->pFuncTable->PutChar = put_char;
        }
        hb_gt_BaseFree(pGT);
    }
}

HB_FUNC(PERCELLS) { hb_retnint(s_puts); }

/* FLUSHES() -> the GT's flushes so far: the first call starts counting them. */
static void (*s_flush)(PHB_GT);
static HB_MAXINT s_flushes;

static void count_flush(PHB_GT pGT) {
    ++s_flushes;
    s_flush(pGT);
}

HB_FUNC(FLUSHES) {
    PHB_GT pGT = hb_gt_Base();
    if (pGT) {
        if (!s_flush) {
            s_flush = pGT->pFuncTable->Flush;
            pGT->pFuncTable->Flush = count_flush;
        }
        hb_gt_BaseFree(pGT);
    }
    hb_retnint(s_flushes);
}

/* MARKED() -> the rows the GT's flushes have found marked for their refresh so far, and
   REDRAWN() the cells those refreshes redrew, the ones that changed: the first call of either
   starts counting both. */
static void (*s_mark_flush)(PHB_GT);
static void (*s_redraw)(PHB_GT, int, int, int);
static HB_MAXINT s_marked, s_redrawn;

static void count_marked(PHB_GT pGT) {
    int i;
    if (pGT->fRefresh)
        for (i = 0; i < pGT->iHeight; ++i) s_marked += pGT->pLines[i] ? 1 : 0;
    s_mark_flush(pGT);
}

static void count_redraw(PHB_GT pGT, int iRow, int iCol, int iSize) {
    s_redrawn += iSize;
    s_redraw(pGT, iRow, iCol, iSize);
}

static void count_refreshes(void) {
    PHB_GT pGT = hb_gt_Base();
    if (pGT) {
        if (!s_redraw) {
            s_mark_flush = pGT->pFuncTable->Flush;
            pGT->pFuncTable->Flush = count_marked;
            s_redraw = pGT->pFuncTable->Redraw;
            pGT->pFuncTable->Redraw = count_redraw;
        }
        hb_gt_BaseFree(pGT);
    }
}

HB_FUNC(MARKED) {
    count_refreshes();
    hb_retnint(s_marked);
}

HB_FUNC(REDRAWN) {
    count_refreshes();
    hb_retnint(s_redrawn);
}

/* MEMO( cText ) -> the text as a memo value, as a memo field gives it. */
HB_FUNC(MEMO) {
    PHB_ITEM pMemo = hb_itemPutCL(NULL, hb_parc(1), hb_parclen(1));
    hb_itemSetCMemo(pMemo);
    hb_itemReturnRelease(pMemo);
}
