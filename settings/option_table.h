// The option table: the thirteen pages of rows the settings program edits, built from the
// settings and the language file at start, put back into the settings by Save and filled
// again from the settings by Default.
#pragma once

#include "settings_common.h"

// Rows that take two lines: the preset and value choosers below their label, and the path,
// sound and sleep-timer rows with their text.
inline bool IsTwoLineKind(BYTE kind) { return (kind >= 30 && kind <= 35) || (kind >= 50 && kind <= 65); }
// How far the walk down a page moves past a row of kind: a header its own height, a row
// one or two row heights; the About page's link and button take no room of their own.
inline int RowAdvance(BYTE kind) {
  if (kind == OPT_HEADER) return SizeHeader20;
  if (kind == OPT_WEBLINK || kind == OPT_BUTTON) return 0;
  return IsTwoLineKind(kind) ? 2 * RowHeight : RowHeight;
}

// The row at page, row.
inline OptionRow& RowAt(const RowLocator& at) { return OptionTable.rows[at.page][at.row]; }

// Fills the whole table: labels from lang.ini, kinds, values from Settings (the choosers
// find each text's preset and render the value texts), dependencies; reads the choosers'
// preset lists first. Once at start, after LoadUiTexts.
void BuildOptionTable();

// Default: every value of Settings into its row; the choosers select their Default preset
// and the value rows render their texts. The path rows and the sleep-timer row stay.
void PutSettingsInRows();
// Save: the rows back into Settings (bytes, CanonicalPrefix, the row-scaled
// milliseconds, PasswordTime from its choice).
void CopyRowsToSettings();

// Whether the device reports a stylus sensor (the stylus rows are greyed for good without).
bool StylusOutSupported();
