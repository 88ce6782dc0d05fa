"""Prints a book's sheet settings as openpyxl reads them, one 'sheet|key|value'
line each, with absent values given the defaults our sheet getters answer;
lines starting 'extra|' hold what only openpyxl reads (validations, tab
colours, protection details). Usage: settings_dump.py BOOK.xlsx"""
import sys
import openpyxl
from openpyxl.utils.cell import column_index_from_string, coordinate_to_tuple, range_boundaries


def flag(value, default):
    return int(bool(default if value is None else value))


def area(text):
    """Zero-based 'r1 r2 c1 c2' of an A1 range, whole rows or columns spanning the sheet."""
    text = text.replace('$', '')
    first, _, last = text.partition(':')
    last = last or first
    def corner(part):
        letters = ''.join(ch for ch in part if ch.isalpha())
        digits = ''.join(ch for ch in part if ch.isdigit())
        return (int(digits) - 1 if digits else None, column_index_from_string(letters) - 1 if letters else None)
    (r1, c1), (r2, c2) = corner(first), corner(last)
    if r1 is None and r2 is None:
        r1, r2 = 0, 1048575
    if c1 is None and c2 is None:
        c1, c2 = 0, 16383
    return f"{r1} {r2} {c1} {c2}"


def dump(path):
    wb = openpyxl.load_workbook(path)
    lines = []
    for ws in wb.worksheets:
        def out(key, value):
            lines.append(f"{ws.title}|{key}|{value}")
        ps = ws.page_setup
        out("landscape", int(ps.orientation == "landscape"))
        out("paper", int(ps.paperSize or 0))
        out("scale", 100 if ps.scale is None else int(ps.scale))
        pr = ws.sheet_properties.pageSetUpPr
        fit = pr.fitToPage if pr is not None else None
        out("fit", f"{flag(fit, False)} {1 if ps.fitToWidth is None else ps.fitToWidth} "
                   f"{1 if ps.fitToHeight is None else ps.fitToHeight}")
        m = ws.page_margins
        out("margins", " ".join("%g" % v for v in (m.left, m.right, m.top, m.bottom, m.header, m.footer)))
        hf = ws.HeaderFooter
        out("header", str(hf.oddHeader) if hf.oddHeader else "")
        out("footer", str(hf.oddFooter) if hf.oddFooter else "")
        po = ws.print_options
        out("options", f"{flag(po.horizontalCentered, False)} {flag(po.verticalCentered, False)} "
                       f"{flag(po.headings, False)} {flag(po.gridLines, False)}")
        rows = ws.print_title_rows
        out("titlerows", " ".join(str(int(x.strip("$")) - 1) for x in rows.split(":")) if rows else "none")
        cols = ws.print_title_cols
        out("titlecols", " ".join(str(column_index_from_string(x.strip("$")) - 1) for x in cols.split(":"))
            if cols else "none")
        pa = ws.print_area
        if isinstance(pa, str):
            pa = [p.split("!")[-1] for p in pa.split(",")]
        out("area", area(pa[0]) if pa else "none")
        out("rowbreaks", " ".join(str(b.id) for b in ws.row_breaks.brk))
        out("colbreaks", " ".join(str(b.id) for b in ws.col_breaks.brk))
        sv = ws.sheet_view
        pane = sv.pane
        out("split", f"{int(pane.ySplit or 0)} {int(pane.xSplit or 0)}" if pane is not None else "none")
        out("zoom", 100 if sv.zoomScale is None else sv.zoomScale)
        out("gridlines", flag(sv.showGridLines, True))
        out("rtl", flag(sv.rightToLeft, False))
        if sv.topLeftCell:
            r, c = coordinate_to_tuple(sv.topLeftCell)
            out("topleft", f"{r - 1} {c - 1}")
        else:
            out("topleft", "0 0")
        out("state", {"visible": 0, "hidden": 1, "veryHidden": 2}[ws.sheet_state])
        out("protect", flag(ws.protection.sheet, False))
        links = set()
        for row in ws.iter_rows():
            for cell in row:
                hl = cell.hyperlink
                if hl is not None:
                    target = hl.target or ""
                    text = target + ("#" if target and hl.location else "") + (hl.location or "")
                    links.add(f"{area(hl.ref)} {text}")
        for link in sorted(links):
            out("link", link)
        for dv in ws.data_validations.dataValidation:
            lines.append(f"extra|{ws.title}|validation|{dv.type} {dv.operator} {dv.formula1} {dv.formula2} "
                         f"{dv.sqref} {dv.allowBlank} {dv.showDropDown} {dv.showInputMessage} {dv.showErrorMessage} "
                         f"{dv.promptTitle} {dv.prompt} {dv.errorTitle} {dv.error} {dv.errorStyle}")
        tab = ws.sheet_properties.tabColor
        if tab is not None:
            lines.append(f"extra|{ws.title}|tab|{tab.rgb if tab.type == 'rgb' else tab.indexed}")
        p = ws.protection
        if p.sheet:
            flags = " ".join(f"{k}={int(bool(getattr(p, k)))}" for k in (
                "objects", "scenarios", "formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
                "insertHyperlinks", "deleteColumns", "deleteRows", "selectLockedCells", "sort", "autoFilter",
                "pivotTables", "selectUnlockedCells"))
            lines.append(f"extra|{ws.title}|protection|{p.password} {flags}")
    titles = [ws.title for ws in wb.worksheets]
    for d in wb.defined_names.definedName:
        for sheet, coord in d.destinations:
            lines.append(f"{sheet}|name|{d.name} {-1 if d.localSheetId is None else d.localSheetId} {area(coord)}")
    return lines


if __name__ == "__main__":
    for line in dump(sys.argv[1]):
        print(line)
