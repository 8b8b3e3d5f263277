# Builds a small source tree with one include a line, runs the layering check
# on it and holds its report to the table below: each broken include is
# reported as FILE:LINE: INCLUDE, the allowed ones are not, and the check
# fails. Run with -DBASH= -DCHECK= -DWORK=.

# file | the include it holds | "bad" (must be reported) or "ok" (must not be)
set(cases
  "platform/a.h|#include <QtCore/QString>|ok"
  "platform/b.cpp|#include <QtGui/QImage>|bad"
  "variables/c.cpp|#include \"language/interpreter.h\"|bad"
  "variables/d.cpp|#include \"startup/container_library.h\"|ok"
  "language/e.cpp|#include \"window/work_form.h\"|bad"
  "language/f.cpp|  #  include \"hosts/dialog_host.h\"|ok"
  "actions/g.cpp|#include <QtWidgets/QWidget>|bad"
  "actions/h.cpp|#include \"dialogs/qt_dialog_host.h\"|bad"
  "actions/i.cpp|#include \"hosts/popup_host.h\"|ok"
  "actions/j.cpp|#include \"objects/tavrin_obj.h\"|bad"
  "imaging/k.cpp|#include <QtGui/QImage>|ok"
  "imaging/l.cpp|#include \"app/command_line.h\"|bad"
  "startup/m.cpp|#include \"drive/scenario.h\"|bad"
  "description/n.cpp|#include <QWidget>|bad"
  "hosts/o.h|#include \"window/page_list.h\"|bad"
  "window/p.cpp|#include \"drive/scenario.h\"|bad"
  "window/w.cpp|#include \"objects/object_window.h\"|ok"
  "tools/x.cpp|#include \"language/parsed_script.h\"|ok"
  "tools/y.cpp|#include \"objects/tavrin_obj.h\"|bad"
  "objects/q.cpp|#include \"window/work_form.h\"|ok"
  "dialogs/r.cpp|#include \"window/work_form.h\"|bad"
  "drive/s.cpp|#include \"app/command_line.h\"|ok"
  "actions/t.cpp|#include <vector>|ok"
  "newfolder/u.cpp|#include <vector>|bad"
  "tests/v.cpp|#include \"window/work_form.h\"|ok"
)

file(REMOVE_RECURSE ${WORK})
foreach(folder platform description startup variables language actions hosts imaging richtext tools dialogs
        window objects app drive tests)
  file(MAKE_DIRECTORY ${WORK}/${folder})
endforeach()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 1 include)
  # The include sits on line 3, under a comment and a blank line.
  file(WRITE ${WORK}/${path} "// ${path}\n\n${include}\n")
endforeach()

execute_process(COMMAND ${BASH} ${CHECK} ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
set(failures "")
if(code EQUAL 0)
  string(APPEND failures "the check passed a tree with broken includes\n")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 1 include)
  list(GET parts 2 want)
  string(REGEX REPLACE "^.*include *[<\"]([^>\"]+)[>\"].*$" "\\1" name "${include}")
  if(path MATCHES "^newfolder/")
    set(name "(any)")
    set(where 1)
  else()
    set(where 3)
  endif()
  string(FIND "${out}" "${path}:${where}: ${name} (" at)
  if(want STREQUAL "bad" AND at EQUAL -1)
    string(APPEND failures "not reported: ${path}:${where}: ${name}\n")
  elseif(want STREQUAL "ok" AND NOT at EQUAL -1)
    string(APPEND failures "reported but allowed: ${path}:${where}: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
