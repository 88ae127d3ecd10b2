#pragma once
// The host's function interface: LISP functions, command line, system variables, messages.
//
// All functions run on the host's main thread. Texts are UTF-8.

#include <string>

#include "cad/adscodes.h"

// Result buffers.
resbuf* ads_newrb(int type);  // one zeroed buffer of the given type
int ads_relrb(resbuf* rb);    // frees a whole chain and the texts it owns
// Copies `text` into a buffer of type RTSTR (replacing any text it held).
void ads_setrbstr(resbuf* rb, const std::string& text);

// LISP functions, defined per drawing by the application that is being invoked.
int ads_defun(const char* name, short code);
int ads_undef(const char* name, short code);
int ads_getfuncode();   // code of the function being invoked, or RTERROR outside an invocation
resbuf* ads_getargs();  // copy of the argument list (caller releases), or nullptr for none
int ads_retvoid();
int ads_retnil();
int ads_rett();
int ads_retstr(const char* s);
int ads_retint(int i);
int ads_fail(const char* message);

// Command line.
int ads_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Runs a host command from a typed argument list (RTSTR, RTSHORT, RTREAL, RTPOINT ... ended by
// RTNONE). Answers RTNORM when it ran.
int ads_cmd(const resbuf* args);

// System variables. getvar fills `result` (a text is newly allocated in it); setvar checks the
// type: integers take RTSHORT or RTLONG, reals RTREAL or an integer, texts RTSTR.
int ads_getvar(const char* name, resbuf* result);
int ads_setvar(const char* name, const resbuf* value);
