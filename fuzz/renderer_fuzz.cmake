dv_fuzz(renderer_fuzz renderer_fuzz.cpp dvpreview dvcad Qt6::Gui)
