// Styles: construction and the default style sheet.
#include "engine/xlsx/Styles.h"

namespace tabulix {

template <class F>
Styles<F>::Styles(bool utf8) : _utf8(utf8) {
    auto& root = this->_root;
    addDefaultBorder();

    auto& fills = root.get_fills();
    for (const char16_t* pattern : {u"none", u"gray125"}) {
        fills.append_fill();
        fills.back_fill().get_patternFill().set_patternType(pattern);
    }
    fills.set_count(unsigned(fills.size_fill()));

    auto& cellXfs = root.get_cellXfs();
    cellXfs.append_xf();
    auto& xf = cellXfs.back_xf();
    xf.set_numFmtId(0);
    xf.set_fontId(0);
    xf.set_fillId(0);
    xf.set_borderId(0);
    xf.set_xfId(0);
    cellXfs.set_count(unsigned(cellXfs.size_xf()));

    auto& fonts = root.get_fonts();
    fonts.append_font();
    auto& font = fonts.back_font();
    font.append_choice_entry();
    font.back_choice_entry().get_sz().set_val(11.0);
    font.append_choice_entry();
    font.back_choice_entry().get_name().set_val(u"Calibri");
    fonts.set_count(unsigned(fonts.size_font()));

    auto& styleXfs = root.get_cellStyleXfs();
    styleXfs.append_xf();
    auto& styleXf = styleXfs.back_xf();
    styleXf.set_numFmtId(0);
    styleXf.set_fontId(0);
    styleXf.set_fillId(0);
    styleXf.set_borderId(0);
    styleXfs.set_count(unsigned(styleXfs.size_xf()));

    auto& cellStyles = root.get_cellStyles();
    cellStyles.append_cellStyle();
    auto& normal = cellStyles.back_cellStyle();
    normal.set_name(u"Normal");
    normal.set_xfId(0);
    normal.set_builtinId(0);
    cellStyles.set_count(unsigned(cellStyles.size_cellStyle()));
}

template <class F>
Styles<F>::Styles(const void* data, size_t size, bool utf8) : _utf8(utf8) {
    this->load(data, size);
}

template <class F>
Styles<F>::Styles(const std::u16string& path, bool utf8) : _utf8(utf8) {
    this->loadFile(path);
}

template <class F>
void Styles<F>::addDefaultBorder() {
    auto& borders = this->_root.get_borders();
    borders.append_border();
    auto& border = borders.back_border();
    border.get_left();
    border.get_right();
    border.get_top();
    border.get_bottom();
    border.get_diagonal();
    borders.set_count(unsigned(borders.size_border()));
}

template class Styles<excelNormal_tag>;

}  // namespace tabulix
