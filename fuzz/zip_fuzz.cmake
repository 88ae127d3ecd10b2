dv_fuzz(zip_fuzz zip_fuzz.cpp dvpackages)
