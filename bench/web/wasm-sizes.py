#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Where the bytes of a .wasm go: each function's body, summed by library (FreeType, HarfBuzz,
Qt Core, Gui and Widgets by class, the game, the C and C++ libraries, the code Asyncify adds),
with the largest functions. The names come from the module's name section (a program linked
with --profiling-funcs) or from emscripten's --emit-symbol-map file beside it.

Given a second .wasm of the same program, it prints both side by side (before and after a cut).
Each is also measured as served: without its name section, raw and with brotli (quality 11, as
tools/web/lay-out-page.js compresses the page).

Usage: wasm-sizes.py PROGRAM.wasm [OTHER.wasm] [--top N]"""
import collections
import os
import re
import subprocess
import sys

# The first pattern that matches a name gives its group; the order matters.
GROUPS = [
    ('asyncify', r'^asyncify_|^\$?byn\$'),
    ('game', r'^(?:ui|quiz|scores?|scorefile|rules|game|platformfile|browserstore|cp932|opening|bare)::|'
             r'^(?:Form\d|THELP|main$|__main_argc_argv|dreb_)|Form\d::|THELP::'),
    ('FreeType', r'^(?:FT_|ft_|FTC_|tt_|TT_|cff_|cf2_|CFF_|ps_|PS_|psh_|t1_|T1_|t42_|af_|sfnt_|gray_|pfr_|'
                 r'bdf_|pcf_|winfnt_|otv_|gxv_|Load_|Ins_|Compute_|Move_|Direct_|Round_|Project|Dual_|'
                 r'Read_CVT|Write_CVT|Current_Ratio|Current_Ppem|Norm|TT_|tt_)'),
    ('HarfBuzz', r'^(?:hb_|_hb_|OT::|AAT::|CFF::|graph::|Crap|_hb)|hb_'),
    ('libpng', r'^(?:png_|OSS_FUZZ_png)'),
    ('zlib', r'^(?:z_|inflate|deflate|crc32|adler32|_tr_|zcalloc|zcfree|longest_match|fill_window)'),
    ('PCRE2', r'pcre2'),
    ('double-conversion', r'double_conversion::'),
    ('Qt painting and images', r'^(?:QPainter|QPaint|QRaster|QRasterizer|QSpan|qt_blend|qt_fetch|qt_memfill|'
                               r'comp_func|qt_bitmapblit|qt_alphamap|qt_alphargb|QT_FT_|qt_ft_|QOutlineMapper|'
                               r'QStroker|QDashStroker|QBezier|QPainterPath|QPolygon|QRegion|QTransform|QImage|'
                               r'QPixmap|QPlatformPixmap|QRasterPlatformPixmap|convert_|QColor|QGradient|QBrush|'
                               r'QPen|QTextureGlyphCache|QImageTextureGlyphCache|QPng|QIcon|QPixmapIconEngine|'
                               r'fetch|store|blend|qt_scale|qt_transform|qt_rectfill|qt_convert|rasterize|'
                               r'QBlitter|QBackingStore|QPlatformBackingStore|QRgba64|qt_gradient|'
                               r'QCosmeticStroker|drawPixel|drawLine|QSvg|QMatrix4x4|QVector)'),
    ('Qt text and fonts', r'^(?:QTextEngine|QTextLayout|QTextLine|QTextDocument|QTextCursor|QTextFormat|'
                          r'QTextCharFormat|QTextBlock|QTextFrame|QTextHtml|QCss|QTextOption|QFontEngine|'
                          r'QFreetype|QFontMetrics|QFontDatabase|QFontCache|QFont|QGlyph|QRawFont|'
                          r'QUnicodeTools|QChar|QTextBoundaryFinder|QTextTable|QTextList|QTextObject|'
                          r'QAbstractTextDocumentLayout|QTextDocumentLayout|QTextFragment|QFragmentMap|'
                          r'QTextImageHandler|QTextItem|QStaticText|QTextControl|QWidgetTextControl|'
                          r'QWidgetLineControl|QInputControl|QBasicFontDatabase|QFreeTypeFontDatabase|'
                          r'QPlatformFontDatabase|QWasmFontDatabase|QHarfbuzz|QTextUndo|QTextString|'
                          r'QTextDocumentPrivate|QTextEngine)'),
    ('Qt styles', r'^(?:QStyle|QCommonStyle|QWindowsStyle|QFusionStyle|QProxyStyle|QStyleOption|QStyleHelper|'
                  r'QPalette|qDraw|QStyleFactory|QStylePlugin|QWindowsVistaStyle)'),
    ('Qt widgets', r'^(?:QWidget|QApplication|QAbstract|QPushButton|QLabel|QLineEdit|QMenu|QAction|QDialog|'
                   r'QMessageBox|QInputDialog|QMainWindow|QStatusBar|QFrame|QLayout|QBoxLayout|QGridLayout|'
                   r'QFormLayout|QSpinBox|QDoubleSpinBox|QComboBox|QListView|QListWidget|QTreeView|QTableView|'
                   r'QHeaderView|QScroll|QTextEdit|QPlainTextEdit|QToolBar|QToolButton|QTab|QCheckBox|'
                   r'QRadioButton|QGroupBox|QSlider|QSplitter|QStacked|QCompleter|QDesktopWidget|QShortcut|'
                   r'QToolTip|QWhatsThis|QSizeGrip|QRubberBand|QFocusFrame|QGraphics|QSystemTray|QUndo|'
                   r'QButtonGroup|QDialogButtonBox|QItemDelegate|QStyledItemDelegate|QItemEditor|QColumnView|'
                   r'QDataWidgetMapper|QFileSystemModel|QFileDialog|QGesture|QPan|QPinch|QSwipe|QTapAnd|'
                   r'QKeySequenceEdit|QCommandLinkButton|QProgressBar|QDateTime?Edit|QCalendar|QMdi|'
                   r'QLCDNumber|QDial|QToolBox|QDock|QSplash|QWizard|QErrorMessage|QProgressDialog|'
                   r'QColorDialog|QFontDialog|QAccessibleWidget|QAccessibleButton|QAccessibleLineEdit|'
                   r'QAccessibleMenu|QAccessibleDisplay|QAccessibleDialog|QAccessibleMainWindow|'
                   r'QWindowContainer|QSpacerItem|QWidgetItem|QWidgetRepaintManager|QWidgetWindow|'
                   r'QDesktopScreenWidget|QLineEditIconButton|QSidebar|QUrlModel|QAbstractItemView)'),
    ('Qt Gui (other)', r'^(?:QGuiApplication|QWindow|QScreen|QPlatform|QWindowSystemInterface|QOpenGL|QSurface|'
                       r'QEGL|QKeySequence|QKeyEvent|QMouseEvent|QEvent|QInputEvent|QPointerEvent|QTouch|'
                       r'QShortcutMap|QCursor|QClipboard|QMimeData|QDrag|QInputMethod|QStandardItem|QAccessible|'
                       r'QGenericUnix|QDesktopServices|QValidator|QIntValidator|QDoubleValidator|'
                       r'QRegularExpressionValidator|QPageSize|QPageLayout|QMovie|QOffscreen|QSessionManager|'
                       r'QHighDpi|QPointingDevice|QInputDevice|QTest|QStyleHints|QAction|QUndo|QShader|QRhi|'
                       r'QColorSpace|QColorTransform|QIcc|QtGui|QPdf|QKeyMapper|QPageRanges|QDistanceField)'),
    ('Qt wasm platform', r'^(?:QWasm|emscripten::|qstdweb::|_embind|embind|qt_asyncify)'),
    ('Qt Core', r'^(?:Q|q|QtPrivate::|QtMetaContainer|QtMetaType|QtGlobalStatic|QtCbor|QtJson|QtMiscUtils|'
                r'QUnicodeTables|QtSharedPointer|QtConcurrent|QtStringBuilder|QtLinuxFutex|QtPrivate)'),
    ('C++ library', r'^(?:std::|__cxa|__cxxabiv1|operator new|operator delete|__gxx|__dynamic_cast|'
                    r'abi::|__cxx_|__emscripten_|_Unwind|demangle|\(anonymous namespace\)::itanium_demangle)'),
    ('C library', r'^(?:_?_?[a-z0-9_]+)$'),
]
COMPILED = [(name, re.compile(pattern)) for name, pattern in GROUPS]


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return result, pos


def read(path):
    """Returns ({function index: body size}, {function index: name})."""
    data = open(path, 'rb').read()
    if data[:4] != b'\0asm':
        sys.exit(f'{path}: not a WebAssembly module')
    pos, imported, sizes, names = 8, 0, {}, {}
    while pos < len(data):
        section, pos = data[pos], pos + 1
        length, pos = leb(data, pos)
        end = pos + length
        if section == 2:  # imports: the functions among them come first in the index space
            count, p = leb(data, pos)
            for _ in range(count):
                for _ in range(2):
                    n, p = leb(data, p)
                    p += n
                kind, p = data[p], p + 1
                if kind == 0:
                    imported += 1
                    _, p = leb(data, p)
                elif kind == 1:
                    p += 1
                    flags, p = leb(data, p)
                    _, p = leb(data, p)
                    if flags & 1:
                        _, p = leb(data, p)
                elif kind == 2:
                    flags, p = leb(data, p)
                    _, p = leb(data, p)
                    if flags & 1:
                        _, p = leb(data, p)
                elif kind == 3:
                    p += 2
                else:
                    sys.exit(f'{path}: unknown import kind {kind}')
        elif section == 10:
            count, p = leb(data, pos)
            for i in range(count):
                size, q = leb(data, p)
                sizes[imported + i] = size + (q - p)
                p = q + size
        elif section == 0:
            n, p = leb(data, pos)
            if data[p:p + n] == b'name':
                p += n
                while p < end:
                    sub, p = data[p], p + 1
                    sublen, p = leb(data, p)
                    subend = p + sublen
                    if sub == 1:
                        count, p = leb(data, p)
                        for _ in range(count):
                            index, p = leb(data, p)
                            n, p = leb(data, p)
                            names[index] = data[p:p + n].decode('utf-8', 'replace')
                            p += n
                    p = subend
        pos = end
    symbols = os.path.splitext(path)[0] + '.js.symbols'
    if not names and os.path.exists(symbols):
        for line in open(symbols, encoding='utf-8', errors='replace'):
            index, _, name = line.rstrip('\n').partition(':')
            if index.isdigit():
                names[int(index)] = name
    return sizes, names


def without_names(path):
    """The module's bytes less its name section: the program as the page serves it."""
    data = open(path, 'rb').read()
    out, pos = bytearray(data[:8]), 8
    while pos < len(data):
        start = pos
        section, pos = data[pos], pos + 1
        length, pos = leb(data, pos)
        end = pos + length
        if section == 0:
            n, p = leb(data, pos)
            if data[p:p + n] == b'name':
                pos = end
                continue
        out += data[start:end]
        pos = end
    return bytes(out)


def brotli_size(data):
    script = ("const z=require('zlib');const c=[];process.stdin.on('data',d=>c.push(d)).on('end',()=>{"
              "const b=Buffer.concat(c);console.log(z.brotliCompressSync(b,{params:{"
              "[z.constants.BROTLI_PARAM_QUALITY]:11,[z.constants.BROTLI_PARAM_LGWIN]:24,"
              "[z.constants.BROTLI_PARAM_SIZE_HINT]:b.length}}).length)})")
    return int(subprocess.run(['node', '-e', script], input=data, capture_output=True, check=True).stdout)


def group(name):
    name = name.lstrip('$')
    for label, pattern in COMPILED:
        if pattern.search(name):
            return label
    return 'other'


def summary(path):
    sizes, names = read(path)
    groups = collections.Counter()
    for index, size in sizes.items():
        groups[group(names.get(index, '')) if names else 'unnamed'] += size
    return os.path.getsize(path), sum(sizes.values()), groups, sizes, names


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--top')]
    top = 25
    for a in sys.argv[1:]:
        if a.startswith('--top='):
            top = int(a.split('=', 1)[1])
    if not 1 <= len(args) <= 2:
        sys.exit(__doc__)
    runs = [summary(p) for p in args]
    header = f"{'group':<26}" + ''.join(f'{os.path.basename(p):>24}' for p in args)
    print(header)
    labels = sorted(set().union(*(r[2] for r in runs)), key=lambda g: -runs[0][2].get(g, 0))
    for label in labels:
        print(f'{label:<26}' + ''.join(f'{r[2].get(label, 0):>24,}' for r in runs))
    print(f"{'code section':<26}" + ''.join(f'{r[1]:>24,}' for r in runs))
    print(f"{'whole file':<26}" + ''.join(f'{r[0]:>24,}' for r in runs))
    served = [without_names(p) for p in args]
    print(f"{'served (no names)':<26}" + ''.join(f'{len(d):>24,}' for d in served))
    print(f"{'served, brotli':<26}" + ''.join(f'{brotli_size(d):>24,}' for d in served))
    _, _, _, sizes, names = runs[-1]
    if names:
        print(f'largest functions of {os.path.basename(args[-1])}:')
        for index, size in sorted(sizes.items(), key=lambda kv: -kv[1])[:top]:
            print(f'  {size:>9,}  {names.get(index, "?")[:140]}')


if __name__ == '__main__':
    main()
