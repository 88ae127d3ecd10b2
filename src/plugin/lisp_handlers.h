#pragma once
// The host-side halves of the library window's drawing commands. Each is called with the
// LISP call's argument list and returns the host result code it got from ads_retvoid.

#include "cad/adscodes.h"

int makeNewBlockHandler(const resbuf* args);
int insertBlockHandler(const resbuf* args);
int replaceBlocksHandler(const resbuf* args);
int replaceBlocksByNameHandler(const resbuf* args);
