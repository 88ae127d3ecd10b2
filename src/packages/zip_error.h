#pragma once
// Errors of the ZIP container.
//
// Inside the container, damaged archives, file errors and misuse are thrown as
// CZipException; the package services catch them at the operation that started the work and
// turn them into return values. A wrong password is not an exception: opening the entry
// answers false.

#include <stdexcept>
#include <string>

enum class ZipError {
  Generic = 1,
  BadArchive = 2,         // no end record, or a directory that does not fit the file
  BadCrc = 3,             // the delivered data does not match the entry's CRC-32
  UnsupportedMethod = 4,  // compression other than stored (0) and deflate (8)
  DataError = 5,          // the deflate stream is damaged
  SizeMismatch = 6,       // the data does not inflate to the declared size
  TooLong = 7,            // a name, extra field or comment of 65,536 bytes or more
  ReadError = 9,          // the operating system failed to read
  WriteError = 10,        // the operating system failed to write
  UnsafeName = 11,        // an entry name that cannot name a file inside a folder
  NoMemory = 12,
  WrongState = 13,        // an entry is open, or the archive is not open for that
};

class CZipException : public std::runtime_error {
 public:
  CZipException(ZipError code, const std::string& what)
      : std::runtime_error(what), code_(code) {}
  ZipError code() const { return code_; }

 private:
  ZipError code_;
};
