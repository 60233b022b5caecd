#pragma once

#include "AppLanguage.h"

class QCoreApplication;

namespace zorvik {

/// Qt's own texts (a text field's Undo, Cut, Copy…, the labels of Qt's file
/// dialog) in the interface's language, from the translations the system's Qt
/// installs beside itself. English needs none.
struct QtTranslations {
    /// Installs them into `app` for `language`; false when there are none to
    /// install (English, or the system has no Qt translations), and Qt's texts
    /// stay English.
    static bool install(QCoreApplication& app, AppLanguage language);
};

} // namespace zorvik
