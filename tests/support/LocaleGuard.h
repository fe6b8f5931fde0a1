#pragma once
// Locales for the life of an object: Qt's default locale, and with it the C
// library's numeric locale when asked. TGermanLocale makes both German
// (decimal comma), for tests of texts that must use "." whatever the user's
// locale; when the C library has no German locale the test fails loudly
// instead of passing without having tried.
#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale& Default) { QLocale::setDefault(Default); }
    ~TLocaleGuard()
    {
        QLocale::setDefault(FSaved);
        if (FNumeric)
            std::setlocale(LC_NUMERIC, FNumeric->c_str());
    }
    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

protected:
    // Sets the C library's numeric locale; false when it has no such locale.
    bool SetNumeric(const char* Name)
    {
        if (!FNumeric) {
            const char* current = std::setlocale(LC_NUMERIC, nullptr);
            FNumeric = current ? current : "C";
        }
        return std::setlocale(LC_NUMERIC, Name) != nullptr;
    }

private:
    QLocale FSaved;
    std::optional<std::string> FNumeric;
};

class TGermanLocale : public TLocaleGuard
{
public:
    TGermanLocale() : TLocaleGuard(QLocale(QLocale::German, QLocale::Germany))
    {
        if (!SetNumeric("de_DE.UTF-8"))
            ADD_FAILURE() << "the C library has no de_DE.UTF-8 locale (scripts/setup.sh generates it)";
        else if (std::localeconv()->decimal_point[0] != ',')
            ADD_FAILURE() << "de_DE.UTF-8 does not use a decimal comma here";
    }
};

// The C library's messages (the system's error texts) in English for the
// life of the object, so that a test can expect them in any locale.
class TLocaleMessages
{
public:
    TLocaleMessages() : FSaved(std::setlocale(LC_MESSAGES, nullptr)) { std::setlocale(LC_MESSAGES, "C"); }
    ~TLocaleMessages() { std::setlocale(LC_MESSAGES, FSaved.c_str()); }
    TLocaleMessages(const TLocaleMessages&) = delete;
    TLocaleMessages& operator=(const TLocaleMessages&) = delete;

private:
    std::string FSaved;
};
