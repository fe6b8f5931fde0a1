#pragma once
// A fixture whose tests run with HOME, the XDG folders, TMPDIR and the
// Windows-style base variables pointing into a fresh temporary folder, so no
// test ever reads or writes the real data folder.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <memory>
#include <optional>

class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The temporary folder that stands for the user's home.
    QString Home() const;
    // A path below Home() ("a/b.txt" -> "<home>/a/b.txt").
    QString HomePath(const QString& relative) const;

    // Sets (or, with a null value, unsets) an environment variable until the
    // end of the test.
    void SetEnv(const char* name, const QByteArray& value);

    // Writes bytes to a file below Home(), creating its folders; returns the
    // full path.
    QString WriteFile(const QString& relative, const QByteArray& bytes) const;
    static QByteArray ReadFile(const QString& path);

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QList<QPair<QByteArray, std::optional<QByteArray>>> FSaved;
};
