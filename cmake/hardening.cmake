# The platform's standard protections for optimised builds: fortified libc
# calls, stack protector, full RELRO with immediate binding, and
# position-independent executables. Every target of the project links
# tavrenel_hardening through tavrenel_warnings, so the flags are set per
# target rather than globally; the configure step reports what is on.
option(TAVRENEL_HARDEN "Harden optimised builds (fortify, stack protector, RELRO, PIE)" ON)

add_library(tavrenel_hardening INTERFACE)
set(tavrenel_hardening_summary "off")
if(TAVRENEL_HARDEN AND NOT TAVRENEL_SANITIZE AND NOT WIN32 AND NOT APPLE
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE tavrenel_pie_output LANGUAGES CXX)
    # Consumers inherit position independence; with CMP0083 executables are
    # then linked with -pie.
    set_property(TARGET tavrenel_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)

    # _FORTIFY_SOURCE needs optimisation, so a Debug build goes without it.
    set(tavrenel_optimised "$<NOT:$<CONFIG:Debug>>")
    target_compile_options(tavrenel_hardening INTERFACE
        $<${tavrenel_optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>
        -fstack-protector-strong
        -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
        target_compile_options(tavrenel_hardening INTERFACE -fcf-protection)
    endif()
    target_link_options(tavrenel_hardening INTERFACE
        LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
    set(tavrenel_hardening_summary
        "_FORTIFY_SOURCE=2 (optimised builds), stack protector strong, stack clash protection, "
        "full RELRO (-z relro -z now), PIE")
endif()
string(JOIN "" tavrenel_hardening_summary ${tavrenel_hardening_summary})
message(STATUS "Hardening: ${tavrenel_hardening_summary}")
