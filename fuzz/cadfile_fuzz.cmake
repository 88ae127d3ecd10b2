dv_fuzz(cadfile_fuzz cadfile_fuzz.cpp dvcad)
