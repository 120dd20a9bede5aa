#pragma once
// What the whole program installs on its application before the first window: Qt's own texts in
// Chinese, and the guards every field and label obeys. main() and the tests' main call it alike,
// so the tests run under the program's own guards.
class QApplication;

namespace app {

// Installs on the application, once each (a second call changes nothing):
// - Qt's own texts in Chinese (installChineseTranslations);
// - ControlCharFilter: one-line fields (edit lines, editable combo boxes, cell editors) drop every
//   control character, tab and line breaks included; multi-line boxes keep tab and line breaks
//   and drop the rest;
// - PlainTextLabels: stored and remote texts show as they are, never as markup.
void installProgramWide(QApplication *application);

} // namespace app
