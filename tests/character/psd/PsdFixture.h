#pragma once
// Writes PSD bytes from the test-side writer into a temporary folder and
// loads them into a picture, reporting the load's error message.
#include "character/psd/PSDImage.h"
#include "support/PsdBuilder.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PsdFileTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray& Bytes, const QString& Name = QStringLiteral("a.psd"))
    {
        const QString path = FDir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
        return path;
    }

    // Loads Bytes; answers the message of the error the load raised, empty
    // when it raised none. LoadError must agree with it.
    QString Load(TPSDImage& Image, const QByteArray& Bytes, const QString& Name = QStringLiteral("a.psd"))
    {
        QString message;
        try {
            Image.LoadFromFile(Write(Bytes, Name));
        } catch (const EPsdFileError& e) {
            message = QString::fromStdString(e.what());
            EXPECT_EQ(Image.LoadError(), message);
            EXPECT_EQ(Image.Layers().Count(), 0);
            EXPECT_EQ(Image.Width(), 0);
            EXPECT_EQ(Image.Height(), 0);
        }
        return message;
    }

    static QStringList Names(const TPSDImage& Image)
    {
        QStringList names;
        for (const TPsdFileLayer* l : Image.Layers())
            names << l->Name();
        return names;
    }

    QTemporaryDir FDir;
};

// A small layer of one colour, named Name.
inline psd::Layer SolidLayer(const QByteArray& Name, QRect Rect = QRect(1, 1, 4, 3), int Compression = psd::Raw)
{
    QImage image(Rect.size(), QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    return psd::ImageLayer(image, Rect.left(), Rect.top(), Compression, 8, Name);
}
