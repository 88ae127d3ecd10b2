#include "window/library_document.h"

void CZIRUdaDoc::open(const std::filesystem::path& path) { registry_.load(path); }

bool CZIRUdaDoc::close() { return registry_.save(); }
