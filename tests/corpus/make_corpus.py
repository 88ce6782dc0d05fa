"""Makes the corpus of the corpus run in the folder given: the books the
fixture and interop scripts of the other tests write (openpyxl, xlwt,
libxlsxwriter through the writers whose paths follow), LibreOffice's .xls of
them (one run), Gnumeric's .xls (BIFF8 and BIFF5) and .xlsx of some, and strict packages
rewritten from the transitional books of each producer, those of the Open XML
fixtures (LibreOffice, Gnumeric, libxlsxwriter) included.
Usage: make_corpus.py OUTDIR XLSX_FIXTURE_DIR [LIBXLSXWRITER_PROGRAM ...]"""
import datetime
import glob
import importlib.util
import os
import shutil
import subprocess
import sys

import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))
tests = os.path.dirname(here)
out, fixtures, writers = sys.argv[1], sys.argv[2], sys.argv[3:]
python = '/usr/bin/python3'


def folder(name):
    path = os.path.join(out, name)
    os.makedirs(path, exist_ok=True)
    return path


def script(relative, *args):
    subprocess.run([python, os.path.join(tests, relative), *args], check=True, stdout=subprocess.DEVNULL)


def module(relative, name):
    spec = importlib.util.spec_from_file_location(name, os.path.join(tests, relative))
    loaded = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(loaded)
    return loaded


# openpyxl: the books of the settings, parts, pictures, worksheet-binding and
# binding interop tests, and the source of the imported-sheet tests.
openpyxl_dir = folder('openpyxl')
script('xlsxsettings/make_settings_books.py', folder('openpyxl/settings'))
script('xlsxparts/make_parts_books.py', folder('openpyxl/parts'))
script('xlsxparts/make_picture_books.py', folder('openpyxl/pictures'))
script('sheetinterop/make_theirs.py', folder('openpyxl/theirs'))
script('sheetbind/interop.py', 'make', os.path.join(openpyxl_dir, 'worksheet-features.xlsx'))
script('ooxml/interop.py', 'openpyxl', os.path.join(openpyxl_dir, 'bindings.xlsx'))
script('ooxml/interop.py', 'drawing-openpyxl', os.path.join(openpyxl_dir, 'drawing.xlsx'))

# A book of every cell kind, from openpyxl.
book = openpyxl.Workbook()
ws = book.active
ws.title = 'Kinds'
ws.append(['text', 'whole', 'part', 'flag', 'day', 'formula', 'error'])
for i in range(1, 41):
    ws.append(['row %d \u00e9\u4e2d' % i, i, i / 8, i % 3 == 0, datetime.datetime(2020, 1 + i % 12, 1 + i % 28),
               '=B%d*2' % (i + 1), '#N/A' if i % 5 == 0 else None])
ws.merge_cells('H1:I2')
book.create_sheet('Empty')
book.create_sheet('Far')['XFD1048576'] = 'last cell'
book.save(os.path.join(openpyxl_dir, 'kinds.xlsx'))

# xlwt: .xls books of every cell kind, several sheets, dates and formulas.
xlwt_dir = folder('xlwt')
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Values')
day = xlwt.easyxf(num_format_str='yyyy-mm-dd')
bold = xlwt.easyxf('font: bold on; pattern: pattern solid, fore_colour yellow')
sheet.write(0, 0, 'Header', bold)
for r in range(1, 61):
    sheet.write(r, 0, 'item %d \u00fc' % r)
    sheet.write(r, 1, r)
    sheet.write(r, 2, r * 0.75)
    sheet.write(r, 3, r % 2 == 0)
    sheet.write(r, 4, datetime.date(2021, 1 + r % 12, 1 + r % 28), day)
    sheet.write(r, 5, xlwt.Formula('B%d*C%d' % (r + 1, r + 1)))
sheet.write_merge(0, 0, 6, 8, 'merged')
other = book.add_sheet('Other')
other.write(3, 2, 'lonely')
other.write(10, 200, 12.5)
book.add_sheet('Blank')
book.save(os.path.join(xlwt_dir, 'xlwt.xls'))

# libxlsxwriter: each writer program given writes one book.
lxw_dir = folder('libxlsxwriter')
for program in writers:
    name = os.path.splitext(os.path.basename(program))[0]
    subprocess.run([program, os.path.join(lxw_dir, name + '.xlsx')], check=True, stdout=subprocess.DEVNULL)

transitional = sorted(glob.glob(os.path.join(out, '*', '**', '*.xlsx'), recursive=True))

# LibreOffice: the .xls of every transitional book so far, in one run.
lo_dir = folder('libreoffice')
if shutil.which('soffice'):
    profile = 'file://' + os.path.abspath(folder('lo-profile'))
    subprocess.run(['soffice', '-env:UserInstallation=' + profile, '--headless', '--convert-to', 'xls',
                    '--outdir', lo_dir, *transitional], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)
    shutil.rmtree(os.path.join(out, 'lo-profile'), ignore_errors=True)

# Gnumeric: .xls (BIFF8 and BIFF5) and .xlsx of the openpyxl book of every kind and of xlwt's book.
gnumeric_dir = folder('gnumeric')
if shutil.which('ssconvert'):
    for source, name in ((os.path.join(openpyxl_dir, 'kinds.xlsx'), 'kinds'),
                         (os.path.join(xlwt_dir, 'xlwt.xls'), 'xlwt')):
        for ext, exporter in (('xls', 'Gnumeric_Excel:excel_biff8'), ('biff5.xls', 'Gnumeric_Excel:excel_biff7'),
                              ('xlsx', 'Gnumeric_Excel:xlsx2')):
            subprocess.run(['ssconvert', '-T', exporter, source, os.path.join(gnumeric_dir, name + '.' + ext)],
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)

# Strict packages: every transitional book of each producer rewritten.
strict = module('ooxml/strict_interop.py', 'strict_interop')
strict_dir = folder('strict')
sources = [(source, os.path.relpath(source, out).replace(os.sep, '-'))
           for source in sorted(glob.glob(os.path.join(out, '*', '**', '*.xlsx'), recursive=True))
           if os.path.commonpath([source, strict_dir]) != strict_dir]
sources += [(os.path.join(fixtures, name), 'fixtures-' + name) for name in ('libreoffice.xlsx', 'gnumeric.xlsx', 'lxw.xlsx')
            if os.path.exists(os.path.join(fixtures, name))]
for source, name in sources:
    strict.strictify(source, os.path.join(strict_dir, name))
