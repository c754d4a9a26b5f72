// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the Qt test programs: one QApplication on the offscreen
// platform for the whole run, so widgets work without a display, with the
// desktop icon theme reachable as in the programs. Qt's caches and runtime
// files go to a temporary directory, away from the user's own.
#include "Platform/UI/IconTheme.h"
#include "tests/Support/TestMain/TestOutcome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    home.setAutoRemove(true);
    const QByteArray root = home.path().toUtf8();
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);

    QApplication application(argc, argv);
    platform::useDesktopIconTheme();
    ::testing::InitGoogleTest(&argc, argv);
    return tervalin::testing::runAllTests();
}
