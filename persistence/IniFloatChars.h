#pragma once
// The written form of a number in settings text as characters, for writers
// of long texts that make no text per number.

// Room for any number's written form.
constexpr int IniFloatChars = 64;
// FormatIniFloat's text into Out (IniFloatChars characters of room); answers
// its length.
int FormatIniFloatChars(double Value, char* Out);
