dv_fuzz(summary_fuzz summary_fuzz.cpp dvdrawing)
