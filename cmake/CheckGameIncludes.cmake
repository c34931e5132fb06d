# Fails the build when a file of the game's folders includes one of the engine's libraries. The
# libraries' include folders are private to the engine, but OpenAL, SQLite and GL live in the
# compiler's default folders, where any file finds them.
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(bad "")
foreach(f ${files})
  if(f MATCHES "/src/platform/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|bt|Bullet|bullet/|LinearMath|AL/|al\\.h|alc\\.h|sqlite3|epoxy/|GL/|GLES|EGL/|KHR/|stb_)")
  foreach(line ${lines})
    list(APPEND bad "${f}: ${line}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Only src/platform/ may include the engine's libraries:\n  ${text}")
endif()
