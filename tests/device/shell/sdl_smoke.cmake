# Starts the real program on the demo archive on the SDL2 backend with
# SDL's offscreen video driver (asked for, so it is used without a display);
# it must present a frame, take the close event it gets after the first
# frame and exit 0.
set(ENV{NIGHTFOLD_VIDEO} sdl)
set(ENV{NIGHTFOLD_AUDIO} headless)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{NIGHTFOLD_CLOSE_AFTER_FRAMES} 1)
# One instance name per build tree: runs from other trees on this machine
# at the same time are other instances, not a second start of this one.
string(MD5 tree "${WORK_DIR}")
string(SUBSTRING "${tree}" 0 12 tree)
set(ENV{NIGHTFOLD_INSTANCE} sdl-smoke-${tree})
set(ENV{NIGHTFOLD_PROGRAM_FILES} ${WORK_DIR})
# The debug log on standard output (its place unless a setting asks for a
# file), where this run reads it.
unset(ENV{NIGHTFOLD_LOG})
# The display libraries SDL loads keep blocks until the process ends; the
# program's own memory is checked by the in-process tests.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/Vantorel/Nightfold)
execute_process(COMMAND ${DEMO_TOOL} ${WORK_DIR}/Vantorel/Nightfold/data.bar RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo tool failed (${rc})\n${out}\n${err}")
endif()
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit code ${rc}\n${out}\n${err}")
endif()
if(NOT err MATCHES "1 frames presented, closing")
  message(FATAL_ERROR "no frame was presented\n${out}\n${err}")
endif()
if(NOT out MATCHES "Application::close")
  message(FATAL_ERROR "the teardown did not run\n${out}\n${err}")
endif()
