# One interface target carries the language standard, the warnings, Qt's strict defines and the sanitizers.
add_library(chatbot_options INTERFACE)
add_library(chatbot::options ALIAS chatbot_options)
target_compile_features(chatbot_options INTERFACE cxx_std_20)
target_compile_definitions(chatbot_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_URL_CAST_FROM_STRING
    CHATBOT_VERSION="${PROJECT_VERSION}")
target_compile_options(chatbot_options INTERFACE -Wall -Wextra -Wpedantic)
if(CHATBOT_WERROR)
    target_compile_options(chatbot_options INTERFACE -Werror)
endif()
if(CHATBOT_SANITIZE)
    target_compile_options(chatbot_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
    target_link_options(chatbot_options INTERFACE -fsanitize=address,undefined)
endif()

# chatbot_add_library(name SOURCES ... DEPS ...): a static library of one subsystem folder.
function(chatbot_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC chatbot::options ${ARG_DEPS})
endfunction()

# chatbot_folder_library(name DEPS ...): a library made of every .cpp/.h under the current folder (recursively),
# so adding a file never needs a CMake edit. A folder without sources yet gives an INTERFACE library.
function(chatbot_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/(main|.*_tool)\\.cpp$")
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(cpp)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC chatbot::options ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE chatbot::options ${ARG_DEPS})
    endif()
endfunction()
