// Fuzz target: style sheet bytes read with their format and font objects;
// every getter of every format and font (a bounded number of them), one
// border, fill and font change each, a custom format, then the save, in both
// colour modes.
#include "engine/xlerror.h"
#include "engine/xlsx/Styles.h"
#include "engine/xlsx/XMLFontImplT.h"
#include "engine/xlsx/XMLFormatImplT.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace tabulix;

// Answers 0 on every path; only xlerror is caught, so any other exception escapes to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Styles<excelNormal_tag>> styles;
    try {
        // The whole input is the style sheet; an xlerror while reading it ends the run before any
        // getter runs.
        styles = std::make_unique<Styles<excelNormal_tag>>(data, size, false);
    } catch (const xlerror&) {
        return 0;
    }
    // Each getter runs once with RGB mode off and once with it on, so every colour getter is
    // reached in both modes.
    for (bool rgb : {false, true}) {
        styles->setRgbMode(rgb);
        // At most 32 formats per pass: 100 formats give indices 0 to 31, which keeps one input
        // quick.
        for (int i = 0; i < std::min(styles->formatSize(), 32); ++i) {
            auto* f = styles->format(i);
            f->font();
            f->numFormat();
            f->customNumFormatText();
            f->alignH();
            f->alignV();
            f->wrap();
            f->rotation();
            f->indent();
            f->shrinkToFit();
            f->borderLeft();
            f->borderRight();
            f->borderTop();
            f->borderBottom();
            f->borderLeftColor();
            f->borderRightColor();
            f->borderTopColor();
            f->borderBottomColor();
            f->borderDiagonal();
            f->borderDiagonalStyle();
            f->borderDiagonalColor();
            f->fillPattern();
            f->patternForegroundColor();
            f->patternBackgroundColor();
            f->locked();
            f->hidden();
        }
        // Fonts are capped the same way.
        for (int i = 0; i < std::min(styles->fontSize(), 32); ++i) {
            auto* f = styles->font(i);
            f->size();
            f->italic();
            f->strikeOut();
            f->color();
            f->bold();
            f->script();
            f->underline();
            f->name();
        }
    }
    try {
        // Guarded because with no formats the index formatSize() - 1 would be -1.
        if (styles->formatSize() > 0) {
            auto* f = styles->format(styles->formatSize() - 1);
            f->setBorderTop(BorderStyleThin);
            f->setPatternForegroundColor(Color(10));
        }
        // Uses font(0) only when at least one font exists.
        if (styles->fontSize() > 0) styles->font(0)->setBold(true);
        styles->addCustomNumFormat(u"0.0");
        styles->defaultFont(nullptr);
        std::string out;
        // The save comes after the edits so they reach the output; an xlerror from any step above
        // skips the rest of this block.
        styles->save(out);
    } catch (const xlerror&) {
    }
    return 0;
}
