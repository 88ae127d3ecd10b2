dv_fuzz(ini_fuzz ini_fuzz.cpp dvos)
