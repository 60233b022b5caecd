#pragma once

// A home of its own for the Zorvik program a desktop test or benchmark starts.

#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace zorvik::test {

/// A fresh home folder, removed with the object, and the environment that runs
/// the program in it on the session's display and buses.
class AppHome {
public:
    QString path() const { return m_dir.path(); }
    /// The program's settings in this home.
    QString settingsPath() const { return path() + QStringLiteral("/.config/app.zorvik.mac.conf"); }

    /// The session's environment with this home and a runtime folder of its own
    /// (0700) in it, without the test host, the Qt platform and any XDG folder
    /// outside this home.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("ZORVIK_TEST_HOST"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), path());
        const QString runtime = path() + QStringLiteral("/run");
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return environment;
    }

    /// Writes that onboarding is done and the first panel was shown, so nothing
    /// opens at start-up unless asked; the settings, for more.
    UserDefaults onboarded() const
    {
        UserDefaults defaults(settingsPath());
        defaults.setNumber(QStringLiteral("onboardingVersion"), 2);
        defaults.setBool(QStringLiteral("hasShownInitialPopover"), true);
        return defaults;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace zorvik::test
