# Starts the real program without a display on the demo archive: the
# demo tool writes data.bar into a fresh install folder, the program runs
# on the headless backends until it has presented FRAMES frames, takes the
# close message it then gets and must end with exit code 0 after its
# teardown, having opened its save store in the install folder. Its debug
# log goes to standard output; no log file is made under $XDG_STATE_HOME
# (the file is only made when NIGHTFOLD_LOG=file asks for it).
set(INSTALL_DIR ${WORK_DIR}/Vantorel/Nightfold)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${INSTALL_DIR})
execute_process(COMMAND ${DEMO_TOOL} ${INSTALL_DIR}/data.bar RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo tool failed (${rc})\n${out}\n${err}")
endif()
set(ENV{NIGHTFOLD_VIDEO} headless)
set(ENV{NIGHTFOLD_AUDIO} headless)
set(ENV{NIGHTFOLD_CLOSE_AFTER_FRAMES} ${FRAMES})
# One instance name per build tree: runs from other trees on this machine
# at the same time are other instances, not a second start of this one.
string(MD5 tree "${WORK_DIR}")
string(SUBSTRING "${tree}" 0 12 tree)
set(ENV{NIGHTFOLD_INSTANCE} demo-program-run-${tree})
set(ENV{NIGHTFOLD_PROGRAM_FILES} ${WORK_DIR})
set(ENV{XDG_STATE_HOME} ${WORK_DIR}/state)
unset(ENV{NIGHTFOLD_LOG})
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit code ${rc}\n${out}\n${err}")
endif()
if(NOT err MATCHES "${FRAMES} frames presented, closing")
  message(FATAL_ERROR "the program did not present ${FRAMES} frames\n${out}\n${err}")
endif()
if(NOT out MATCHES "Application::startApp.*Application::close")
  message(FATAL_ERROR "the game did not start and close\n${out}\n${err}")
endif()
if(EXISTS ${WORK_DIR}/state)
  file(GLOB_RECURSE made ${WORK_DIR}/state/*)
  message(FATAL_ERROR "the run made files under the state folder: ${made}")
endif()
if(err MATCHES "Application::")
  message(FATAL_ERROR "standard error got the debug log\n${err}")
endif()
if(NOT EXISTS ${INSTALL_DIR}/rms_progress.db)
  message(FATAL_ERROR "the game opened no save store in ${INSTALL_DIR}\n${out}\n${err}")
endif()
