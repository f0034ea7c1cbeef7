# The core targets must build without a window toolkit or a browser, so that a GUI-less build stays possible
# without building twice in CI. Run at the end of configuration: walks each core target's link libraries,
# private ones included, and stops the configuration when a widget or browser library is reached.

set(CHATBOT_CORE_TARGETS
    common bot bot_dialogue bot_pix bot_servico data bridge_records bridge_common bridge_script bridge_texts
    bridge_component bridge_runtime)
# Qt Gui (QImage) is allowed; Qt's widgets, Quick/QML, printing and every browser module are not.
set(CHATBOT_GUI_LIBRARY_PATTERN
    "(^|[^A-Za-z])Qt[56]?::(Widgets|OpenGLWidgets|PrintSupport|Quick[A-Za-z]*|Qml[A-Za-z]*|WebEngine[A-Za-z]*|WebView|WebChannel)([^A-Za-z]|$)|(^|[^A-Za-z])(Qt[56]?(Widgets|WebEngine[A-Za-z]*))([^A-Za-z]|$)")

function(chatbot_core_target_links target out)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(values ${target} ${property})
        if(values)
            list(APPEND links ${values})
        endif()
    endforeach()
    set(${out} ${links} PARENT_SCOPE)
endfunction()

function(chatbot_check_core_target root)
    set(pending ${root})
    set(seen)
    while(pending)
        list(POP_FRONT pending item)
        # $<LINK_ONLY:x> (private dependencies of static libraries) is followed like x.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        if(item MATCHES "${CHATBOT_GUI_LIBRARY_PATTERN}")
            message(FATAL_ERROR "The core target ${root} depends on ${item}, a window toolkit or browser library. "
                                "Core targets (${CHATBOT_CORE_TARGETS}) build without widgets and browser.")
        endif()
        if(NOT item MATCHES "^\\$<" AND TARGET ${item})
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                list(APPEND pending ${aliased})
                continue()
            endif()
            chatbot_core_target_links(${item} links)
            list(APPEND pending ${links})
        endif()
    endwhile()
endfunction()

foreach(target IN LISTS CHATBOT_CORE_TARGETS)
    if(TARGET ${target})
        chatbot_check_core_target(${target})
    endif()
endforeach()

# The shared floor (common/) is the whole program's: it stands on Qt alone, never on a subsystem of ours.
if(TARGET common)
    chatbot_core_target_links(common common_links)
    foreach(item IN LISTS common_links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST CHATBOT_CORE_TARGETS OR item MATCHES "^(bot|bridge_|data|app|tools)")
            message(FATAL_ERROR "common/ links to ${item}: the shared floor uses no subsystem of the program.")
        endif()
    endforeach()
endif()
