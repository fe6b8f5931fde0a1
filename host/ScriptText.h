#pragma once
// Script values in alias text must stay on one line and must not end the
// quoted string that the host's script reads. EscapeScriptText makes any text
// such a value; UnescapeScriptText turns a value read back from the host into
// text with real line breaks.
#include <QString>

// Backslash -> two backslashes, double quote -> backslash + quote, and every
// line break (CR LF, a lone CR, a lone LF) -> backslash + n.
QString EscapeScriptText(const QString& Text);

// One left-to-right pass: two backslashes -> one, backslash + quote -> quote,
// backslash + n -> CR LF; a backslash before anything else stays as it is.
// So UnescapeScriptText(EscapeScriptText(s)) == s for every text whose line
// breaks are CR LF.
QString UnescapeScriptText(const QString& Text);
