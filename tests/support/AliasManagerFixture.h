#pragma once
// Tests of the alias output: the module start-up has created the global
// builder inside a temporary home (so "Temp/Temp.object" lies in a
// throw-away data folder), and no host is attached. Qt's default locale and
// the C library's numeric locale are German (decimal comma) throughout, so
// every golden text shows that numbers are written with "." whatever the
// user's locale.
#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "host/Startup.h"
#include "persistence/AppFolder.h"
#include "support/LocaleGuard.h"
#include "support/TempHome.h"

#include <QStringList>

#include <optional>

class AliasManagerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FGerman.emplace();
        HostEditShutdown();
        HostStartup();
    }
    void TearDown() override
    {
        HostShutdown();
        HostEditShutdown();
        ClearAppFolderRoot();
        FGerman.reset();
        TempHomeTest::TearDown();
    }

public:
    // A golden text written with plain line feeds, as the CR LF text it
    // stands for. Backslash-n pairs in it are characters of the text.
    static QString Crlf(const char* Text)
    {
        QString s = QString::fromUtf8(Text);
        if (s.startsWith(u'\n'))
            s.remove(0, 1);
        return s.replace(u'\n', QStringLiteral("\r\n"));
    }
    // The bytes of the alias file the builder saved.
    QByteArray SavedBytes() const { return ReadFile(AliasManager->FileName()); }

private:
    std::optional<TGermanLocale> FGerman;
};
