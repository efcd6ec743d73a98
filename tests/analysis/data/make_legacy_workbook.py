#!/usr/bin/python3
# Writes legacy_workbook.xls, the fixture of the .xls reader's tests, with
# Debian's python3-xlwt: run it from this folder to make the file again.
#
# Sheet "Notes": one text cell. Sheet "Scores":
#   item1  item2  when         code
#   1      2.5    2024-01-15   P1
#   3      (empty) 2024-02-29  P2
#   -4.25  0.1    (empty)      NA
import datetime

import xlwt

book = xlwt.Workbook()
notes = book.add_sheet("Notes")
notes.write(0, 0, "read the second sheet")
scores = book.add_sheet("Scores")
date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for column, name in enumerate(["item1", "item2", "when", "code"]):
    scores.write(0, column, name)
rows = [
    (1, 2.5, datetime.date(2024, 1, 15), "P1"),
    (3, None, datetime.date(2024, 2, 29), "P2"),
    (-4.25, 0.1, None, "NA"),
]
for r, row in enumerate(rows, start=1):
    for column, value in enumerate(row):
        if value is None:
            continue
        if isinstance(value, datetime.date):
            scores.write(r, column, value, date_style)
        else:
            scores.write(r, column, value)
book.save("legacy_workbook.xls")
