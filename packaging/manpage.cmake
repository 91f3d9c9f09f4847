# Writes the game's manual page (section 6) from the README's "Flags" section, so the two never drift: the
# synopsis from its code block, one entry a flag from its list (an item that names no flag becomes a paragraph),
# and the paragraphs after the list as they stand.
#   cmake -DREADME=README.md -DOUT=quartet.6 -DVERSION=1.0.0 -DDATE=2027-01-03 -P manpage.cmake

foreach(v README OUT VERSION DATE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "manpage.cmake needs -D${v}=...")
  endif()
endforeach()

file(READ "${README}" text)
# The text becomes a list of lines; semicolons and brackets mean something to CMake's lists, so they travel as
# placeholders, and so do backslashes, which the roff text below is full of.
string(REPLACE "\\" "@BS@" text "${text}")
string(REPLACE ";" "@SEMI@" text "${text}")
string(REPLACE "[" "@LB@" text "${text}")
string(REPLACE "]" "@RB@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

# Markdown of one line to roff: backslashes and minus signs escaped, `code` in bold.
function(to_roff line out)
  string(REPLACE "@BS@" "@BS@e" line "${line}")
  string(REGEX REPLACE "`([^`]*)`" "@BS@fB\\1@BS@fR" line "${line}")
  string(REPLACE "-" "@BS@-" line "${line}")
  if(line MATCHES "^[.']")
    set(line "@BS@&${line}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# The head of a flag's entry ("`--frames N`, `--seconds S`"): flags in bold, their arguments in italics.
function(flag_head head out)
  string(REGEX REPLACE "`(--[a-z][a-z-]*) ([^`]+)`" "@BS@fB\\1@BS@fR @BS@fI\\2@BS@fR" head "${head}")
  string(REGEX REPLACE "`(--[a-z][a-z-]*)`" "@BS@fB\\1@BS@fR" head "${head}")
  string(REPLACE "-" "@BS@-" head "${head}")
  set(${out} "${head}" PARENT_SCOPE)
endfunction()

set(in_section FALSE)
set(in_code FALSE)
set(synopsis "")
set(options "")
set(after "")
set(item "")      # the list item being read, joined into one line
set(para "")      # the paragraph being read after the list

macro(flush_item)
  if(NOT item STREQUAL "")
    if(item MATCHES "^((`--[^`]+`(, )?)+): (.*)$")
      flag_head("${CMAKE_MATCH_1}" head)
      to_roff("${CMAKE_MATCH_4}" body)
      string(APPEND options ".TP\n${head}\n${body}\n")
    else()
      to_roff("${item}" body)
      string(APPEND options ".PP\n${body}\n")
    endif()
    set(item "")
  endif()
endmacro()
macro(flush_para)
  if(NOT para STREQUAL "")
    to_roff("${para}" body)
    string(APPEND after ".PP\n${body}\n")
    set(para "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(in_section)
      break()
    endif()
    if(line STREQUAL "## Flags")
      set(in_section TRUE)
    endif()
    continue()
  endif()
  if(NOT in_section)
    continue()
  endif()
  if(line MATCHES "^```")
    if(in_code)
      set(in_code FALSE)
    else()
      set(in_code TRUE)
    endif()
    continue()
  endif()
  if(in_code)
    string(STRIP "${line}" line)
    string(APPEND synopsis " ${line}")
  elseif(line MATCHES "^- (.*)$")
    set(first "${CMAKE_MATCH_1}")  # (flushing the last item matches again)
    flush_item()
    set(item "${first}")
  elseif(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line STREQUAL "")
    flush_item()
    flush_para()
  else()
    flush_item()
    string(APPEND para " ${line}")
    string(STRIP "${para}" para)
  endif()
endforeach()
flush_item()
flush_para()

if(synopsis STREQUAL "" OR options STREQUAL "")
  message(FATAL_ERROR "${README} has no \"## Flags\" section with a synopsis block and a list of flags")
endif()
# "quartet @LB@--frames N@RB@ ...": the command and its flags in bold, the rest as it is.
string(STRIP "${synopsis}" synopsis)
string(REGEX REPLACE "^quartet " "" synopsis "${synopsis}")
string(REGEX REPLACE "(--[a-z][a-z-]*)" "@BS@fB\\1@BS@fR" synopsis "${synopsis}")
string(REPLACE "-" "@BS@-" synopsis "${synopsis}")

set(page ".TH QUARTET 6 \"${DATE}\" \"Puzzle Quartet ${VERSION}\" \"Games\"
.SH NAME
quartet @BS@- a casual puzzle game: pins, tiles, hoses and pipes
.SH SYNOPSIS
.B quartet
${synopsis}
.SH DESCRIPTION
Puzzle Quartet plays four kinds of puzzle, one level at a time, in a portrait window (the mouse is the finger):
pulling pins that hold back liquids, villains and heavy things; sliding tiles into a path; laying water hoses
onto pipe inlets; and turning pipe pieces. It also runs headless, on a fixed clock, for checks and pictures.
.PP
Without @BS@fB@BS@-@BS@-backend@BS@fR it plays offline on its shipped level list.
.SH OPTIONS
${options}.SH NOTES
${after}.SH FILES
.TP
.I $XDG_DATA_HOME/PuzzleQuartet
Saves and preferences (@BS@fI~/.local/share/PuzzleQuartet@BS@fR when @BS@fBXDG_DATA_HOME@BS@fR is not set).
.TP
.I ../share/games/puzzle-quartet
The game's content, found from the folder of the binary (@BS@fI/usr/share/games/puzzle-quartet@BS@fR for
@BS@fI/usr/games/quartet@BS@fR).
")

string(REPLACE "@SEMI@" ";" page "${page}")
string(REPLACE "@LB@" "[" page "${page}")
string(REPLACE "@RB@" "]" page "${page}")
string(REPLACE "@BS@" "\\" page "${page}")
file(WRITE "${OUT}" "${page}")
