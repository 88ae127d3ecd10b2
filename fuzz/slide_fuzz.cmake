dv_fuzz(slide_fuzz slide_fuzz.cpp dvdrawing)
