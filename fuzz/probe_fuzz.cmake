dv_fuzz(probe_fuzz probe_fuzz.cpp dvdrawing)
