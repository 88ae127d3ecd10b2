#pragma once
// The host's function interface: LISP functions, command line, input, selection sets,
// entities, system variables and messages.
//
// All functions run on the host's main thread. Texts are UTF-8. Points given to and taken
// from the input functions are in the current UCS. Result codes are those of adscodes.h.

#include <string>

#include "cad/adscodes.h"

// Result buffers.
resbuf* ads_newrb(int type);  // one zeroed buffer of the given type
int ads_relrb(resbuf* rb);    // frees a whole chain and the texts it owns
// Copies `text` into a buffer of type RTSTR (replacing any text it held).
void ads_setrbstr(resbuf* rb, const std::string& text);
// Builds a chain from (type, value) pairs ended by 0: RTSTR/texts take const char*, reals
// double, RTSHORT and integer group codes int, points const ads_real*, names an ads_name.
// DXF group codes take the value type of their range (RTDXF0 stands for group 0). nullptr
// for an unknown type.
resbuf* ads_buildlist(int rtype, ...);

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
int ads_prompt(const char* text);
int ads_textscr();
// Runs host commands from (type, value) pairs ended by RTNONE or 0: RTSTR const char*
// ("" is Enter), RTREAL/RTANG double, RTSHORT int, RTLONG long, RTPOINT/RT3DPOINT
// const ads_real*, RTENAME/RTPICKS an ads_name. The values answer the commands' prompts in
// order; a prompt left without a value waits for the user. RTNORM when the commands ran,
// RTCAN when one was cancelled, RTERROR for an unknown command or a bad argument list.
int ads_command(int rtype, ...);
// The same from a result-buffer chain.
int ads_cmd(const resbuf* args);

// Input. ads_initget sets the flags (RSG_*) and the blank-separated keywords of the next
// request only. Texts returned are at most kAdsMaxString bytes (cut on a character
// boundary); `result` buffers must hold kAdsMaxString + 1 bytes.
// The point `distance` away from `from` at `angle` (radians, counter-clockwise from X) in
// the XY plane; Z is kept. `result` may be `from`.
void ads_polar(const ads_point from, ads_real angle, ads_real distance, ads_point result);

int ads_initget(int flags, const char* keywords);
int ads_getpoint(const ads_point base, const char* prompt, ads_point result);
int ads_getreal(const char* prompt, ads_real* result);
int ads_getint(const char* prompt, int* result);
int ads_getstring(int cronly, const char* prompt, char* result);
int ads_getkword(const char* prompt, char* result);
int ads_getinput(char* result);  // the keyword of the last RTKWORD
// Drags the selection set: `scnf` is called with every cursor position (and the picked
// point) and may fill the matrix that places the objects there.
int ads_draggen(const ads_name ss, const char* prompt, int cursor, int (*scnf)(ads_point pt, ads_matrix mt),
                ads_point p);
// mode 1 redraw, 2 hide, 3 highlight, 4 unhighlight; a null name means the whole drawing.
int ads_redraw(const ads_name ent, int mode);
// Converts a point (or, with disp, a displacement) between coordinate systems: RTSHORT 0
// world, 1 UCS, 2 display, 3 paper-space display; RTENAME an entity's own system;
// RT3DPOINT the system of that extrusion direction. The display here is the world's plan.
int ads_trans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);

// Selection sets (at most 128 open). Modes: nullptr interactive, "X" everything, "I" the
// pre-selection, "P" the previous set, "L" the last entity, "W"/"C" a window through pt1
// and pt2 (UCS). An empty result is RTERROR.
int ads_ssget(const char* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
int ads_ssadd(const ads_name ename, const ads_name ss, ads_name result);
int ads_ssdel(const ads_name ename, const ads_name ss);
int ads_ssname(const ads_name ss, long i, ads_name entres);
int ads_sslength(const ads_name ss, long* len);
int ads_ssfree(const ads_name ss);

// Entities.
int ads_entlast(ads_name result);
// The entity as (group code . value) pairs, (-1 . name) first; the caller releases it.
resbuf* ads_entget(const ads_name ent);

// System variables. getvar fills `result` (a text is newly allocated in it); setvar checks the
// type: integers take RTSHORT or RTLONG, reals RTREAL or an integer, texts RTSTR.
int ads_getvar(const char* name, resbuf* result);
int ads_setvar(const char* name, const resbuf* value);
