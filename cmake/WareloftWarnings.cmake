# Warnings and sanitizers for the targets we write ourselves; Qt's and GLib's
# headers come in as system includes so their warnings never fail the build.
function(wareloft_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(WARELOFT_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS
        QT_NO_CAST_FROM_BYTEARRAY
        QT_MESSAGELOGCONTEXT)
    # A shared library links everything it uses: a symbol of a library or Qt
    # module it does not link fails its own link, not only a program's.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

if(WARELOFT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(WARELOFT_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
