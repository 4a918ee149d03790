# Runs at install time: copies the portable program folder (build/app: the programs, 模板, Sounds, the
# help text, the plugins) to opt/sortilo below the install prefix. Programs (ELF files) get mode 755 and,
# for an install with stripping (the package), lose their symbols (plugins, *.so, too, but keep 644);
# everything else gets 644, folders 755.
# Set by the caller: SORTILO_APP_DIR.
set(dest "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/opt/sortilo")
file(REMOVE_RECURSE "${dest}")
file(MAKE_DIRECTORY "${dest}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${SORTILO_APP_DIR}" "${SORTILO_APP_DIR}/*")
list(SORT entries)
foreach(entry IN LISTS entries)
    set(from "${SORTILO_APP_DIR}/${entry}")
    set(to "${dest}/${entry}")
    if(IS_SYMLINK "${from}")
        message(FATAL_ERROR "unexpected link in the program folder: ${from}")
    elseif(IS_DIRECTORY "${from}")
        file(MAKE_DIRECTORY "${to}")
        file(CHMOD "${to}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
             WORLD_READ WORLD_EXECUTE)
        continue()
    endif()
    file(READ "${from}" magic LIMIT 4 HEX)
    get_filename_component(folder "${to}" DIRECTORY)
    file(COPY_FILE "${from}" "${to}")
    if(magic STREQUAL "7f454c46")
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${to}"
                            RESULT_VARIABLE stripped)
            if(NOT stripped EQUAL 0)
                message(FATAL_ERROR "strip failed on ${to}")
            endif()
        endif()
        if(entry MATCHES "\\.so$") # a plugin the program loads: a library, not a program
            file(CHMOD "${to}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        else()
            file(CHMOD "${to}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
        endif()
    else()
        file(CHMOD "${to}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    message(STATUS "Installing: ${to}")
endforeach()
# The marker that makes this an installed copy: the program never writes into its own folder, whoever
# runs it, and keeps each user's data in ~/.local/share/sortilo (src/core/ProgramFolder.h).
file(WRITE "${dest}/installed-by-package"
     "这份程序由软件包安装：程序文件夹由软件包管理器维护，程序不写入；每个用户的数据在 ~/.local/share/sortilo/。\n"
     "Installed by a package: the program never writes into this folder; each user's data live in ~/.local/share/sortilo/.\n")
file(CHMOD "${dest}/installed-by-package" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
message(STATUS "Installing: ${dest}/installed-by-package")
# On the PATH for a terminal (sortilo --version, sortilo-verify FILE); the menu entry starts sortilo the
# same way.
file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/usr/bin")
foreach(program sortilo sortilo-verify)
    if(NOT EXISTS "${dest}/${program}")
        message(FATAL_ERROR "${program} is missing from the program folder: build it first")
    endif()
    file(CREATE_LINK /opt/sortilo/${program} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/usr/bin/${program}" SYMBOLIC)
endforeach()
