dv_fuzz(dxf_fuzz dxf_fuzz.cpp dvcad)
