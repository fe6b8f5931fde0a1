#pragma once
// The file errors that the file routines raise to their callers.
#include <stdexcept>

// A missing file (its folder exists).
class EFileNotFoundException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file whose folder is missing.
class EDirectoryNotFoundException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file that exists but cannot be opened, read or deleted.
class EInOutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be created or written; the message names the path.
class EFCreateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
