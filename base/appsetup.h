#pragma once

#include <QString>

class QApplication;

namespace tesmal {

// The faces our windows ask for by their Japanese names.
inline constexpr char16_t kFaceMincho[] = u"ＭＳ 明朝";
inline constexpr char16_t kFacePMincho[] = u"ＭＳ Ｐ明朝";
inline constexpr char16_t kFaceGothic[] = u"ＭＳ ゴシック";
inline constexpr char16_t kFacePGothic[] = u"ＭＳ Ｐゴシック";

// Maps the faces above onto the installed IPA faces.
void registerJapaneseFaces();

// Loads Qt's own Japanese texts (buttons of message boxes, print dialogs).
void installJapaneseTranslation(QApplication &app);

// Everything both programs set up before their first window.
void prepareApplication(QApplication &app);

} // namespace tesmal
