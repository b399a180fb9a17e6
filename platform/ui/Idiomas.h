#pragma once
// Qt's own texts (the standard buttons "Cancel", "Yes", "No", the standard
// dialogs) in the user's language, numbered as the module numbers them:
// 1 Portuguese (pt_BR), 2 Spanish, 3 English (Qt's own texts). The files come
// from the translations the system's Qt ships (installed by scripts/setup).
#include <QString>

namespace korva::ui {

// Replaces what an earlier call installed; one set per process, shared by
// the host and the module. False when the language's file is not found (the
// buttons then stay in English).
bool useQtTranslations(int language);

// The file useQtTranslations loads for a language; empty for English.
QString qtTranslationFile(int language);

}  // namespace korva::ui
