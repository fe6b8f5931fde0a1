#include "host/ScriptText.h"

QString EscapeScriptText(const QString& Text)
{
    QString result;
    result.reserve(Text.size() + Text.size() / 8);
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'\\') {
            result += u"\\\\";
        } else if (c == u'"') {
            result += u"\\\"";
        } else if (c == u'\r') {
            if (i + 1 < n && Text[i + 1] == u'\n')
                ++i;
            result += u"\\n";
        } else if (c == u'\n') {
            result += u"\\n";
        } else {
            result += c;
        }
    }
    return result;
}

QString UnescapeScriptText(const QString& Text)
{
    // A single pass, so a backslash that the escape doubled can never be read
    // again as the start of another escape (a doubled backslash before an "n"
    // stays a backslash and an "n").
    QString result;
    result.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'\\' && i + 1 < n) {
            const QChar next = Text[i + 1];
            if (next == u'\\') {
                result += u'\\';
                ++i;
                continue;
            }
            if (next == u'"') {
                result += u'"';
                ++i;
                continue;
            }
            if (next == u'n') {
                result += u"\r\n";
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
