dv_fuzz(libdat_fuzz libdat_fuzz.cpp dvdrawing)
