#pragma once
// Writes PSD bytes from the test-side writer into a temporary folder and
// loads them into a picture, reporting the load's error message.
#include "character/psd/PSDImage.h"
#include "support/PsdBuilder.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // Runs Body in a child process and answers its exit code: Body's
    // answer, 9 when the child could not be tied to the test program's
    // life, 10 when the address-space limit could not be set, 11 when Body
    // raised. AddressLimitMb (when above 0) limits the child's address space
    // to that many megabytes. A child that crashed fails the test and answers
    // -1. The child is waited for however long a loaded machine takes (ctest's
    // time-out is the guard), and ends with the test program if ctest ends
    // that.
    static int RunInChild(qint64 AddressLimitMb, const std::function<int()>& Body)
    {
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "no child process";
            return -1;
        }
        if (child == 0) {
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                _exit(9);
            if (AddressLimitMb > 0) {
                rlimit limit{};
                getrlimit(RLIMIT_AS, &limit);
                limit.rlim_cur = rlim_t(AddressLimitMb) * 1024 * 1024;
                if (setrlimit(RLIMIT_AS, &limit) != 0)
                    _exit(10);
            }
            int answer = 11;
            try {
                answer = Body();
            } catch (...) {
            }
            _exit(answer);
        }
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done != child || !WIFEXITED(status)) {
            ADD_FAILURE() << "the child crashed (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
            return -1;
        }
        return WEXITSTATUS(status);
    }

    QTemporaryDir FDir;
};

// The picture's own visibility composed whole, into a composition of its own
// (a new composition is always composed whole), to hold a composition of
// only what changed against.
inline QImage WholeComposition(const TPSDImage& Image)
{
    TPsdComposition whole;
    return Image.Render(Image.View(), whole);
}

// A small layer of one colour, named Name.
inline psd::Layer SolidLayer(const QByteArray& Name, QRect Rect = QRect(1, 1, 4, 3), int Compression = psd::Raw)
{
    QImage image(Rect.size(), QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    return psd::ImageLayer(image, Rect.left(), Rect.top(), Compression, 8, Name);
}
