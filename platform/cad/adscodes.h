#pragma once
// Result codes, value types and the result buffer of the host's programming interface.
//
// A result buffer chain (`resbuf`) is how the host passes argument lists, system-variable
// values and command arguments. A chain made by the host is released with ads_relrb by
// whoever received it; `ResbufChain` does that automatically.

#include <cstdint>
#include <memory>

// Result codes.
constexpr int RTNORM = 5100;   // normal completion
constexpr int RTNONE = 5000;   // empty input; also the end marker of an argument list
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;   // cancelled by the user
constexpr int RTREJ = -5003;   // request rejected
constexpr int RTFAIL = -5004;  // link to the host failed
constexpr int RTKWORD = -5005; // a keyword was entered; read it with ads_getinput

// Value types of a result buffer.
constexpr short RTREAL = 5001;
constexpr short RTPOINT = 5002;
constexpr short RTSHORT = 5003;
constexpr short RTANG = 5004;
constexpr short RTSTR = 5005;
constexpr short RTENAME = 5006;
constexpr short RTPICKS = 5007;
constexpr short RTORINT = 5008;
constexpr short RT3DPOINT = 5009;
constexpr short RTLONG = 5010;
constexpr short RTVOID = 5014;
constexpr short RTLB = 5016;
constexpr short RTLE = 5017;
constexpr short RTDOTE = 5018;
constexpr short RTDXF0 = 5020;  // group code 0 in ads_buildlist, where 0 ends the list
constexpr short RTNIL = 5019;
constexpr short RTT = 5021;

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = std::int64_t[2];
using ads_matrix = ads_real[4][4];

// ads_initget flags.
constexpr int RSG_NONULL = 1;    // no empty input
constexpr int RSG_NONZERO = 2;   // no zero
constexpr int RSG_NONEG = 4;     // no negative value
constexpr int RSG_NOLIM = 8;
constexpr int RSG_GETZ = 16;
constexpr int RSG_DASH = 32;
constexpr int RSG_2D = 64;
constexpr int RSG_OTHER = 128;   // any text is accepted as a keyword

// Longest text the get functions return, without its terminating zero.
constexpr int kAdsMaxString = 132;

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  std::int32_t rlong;
  char* rstring;  // UTF-8, owned by the buffer; allocated and freed by the host's functions
  std::int64_t rlname[2];
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// Frees a chain with ads_relrb.
struct ResbufDeleter {
  void operator()(resbuf* rb) const;
};
using ResbufChain = std::unique_ptr<resbuf, ResbufDeleter>;
