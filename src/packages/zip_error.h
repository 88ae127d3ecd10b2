#pragma once
// Errors of the ZIP container.
//
// Inside the container, damaged archives, file errors and misuse are thrown as
// CZipException; the package commands catch them at the operation that started the work and
// tell the user which entry or file failed and why (package_failure.h). Each cause has its
// own code. A wrong password is not an exception when an entry is opened: opening answers
// false; a reader that finds it later (the whole entry read) throws WrongPassword.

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
  Overlap = 14,           // an entry's header or data overlaps another entry or the directory
  OutsidePlace = 15,      // an entry's data run past the place its header leaves it
  AesEncryption = 16,     // entries encrypted with AES (method 99): not supported
  WrongPassword = 17,     // the password does not decrypt the entry
  DiskFull = 18,          // no space left writing a file
  AccessDenied = 19,      // no permission to write (or a read-only file system)
  NameClash = 20,         // a folder, link or other non-file stands where a file goes
  LinkInPath = 21,        // a symbolic link stands where a folder of the entry's path goes
  EntryTooLarge = 22,     // an entry of 4 GiB or more to be written
};

class CZipException : public std::runtime_error {
 public:
  // `subject` names what failed: the entry or the file written, when one is known.
  CZipException(ZipError code, const std::string& what, std::string subject = {})
      : std::runtime_error(what), code_(code), subject_(std::move(subject)) {}
  ZipError code() const { return code_; }
  const std::string& subject() const { return subject_; }

 private:
  ZipError code_;
  std::string subject_;
};
