# The newest entry of debian/changelog names the release: its version, which must be the
# project's, and its date, which the metadata and the man pages carry.
# Sets BOARDPANEL_RELEASE_VERSION, BOARDPANEL_RELEASE_DATE (YYYY-MM-DD) and
# BOARDPANEL_RELEASE_EPOCH (seconds, for SOURCE_DATE_EPOCH).
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} changelog_lines)

list(GET changelog_lines 0 heading)
if(NOT heading MATCHES "^${PROJECT_NAME} \\(([^)]+)\\) ")
  message(FATAL_ERROR "${changelog}: the first line is not an entry's heading: ${heading}")
endif()
set(BOARDPANEL_RELEASE_VERSION ${CMAKE_MATCH_1})
if(NOT BOARDPANEL_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog}: the newest entry is ${BOARDPANEL_RELEASE_VERSION}, "
                      "the project is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()

# The first trailer line: " -- Name <address>  Tue, 22 Dec 2026 04:00:00 +0000"
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .+>  ([A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) .+)$")
    set(release_stamp "${CMAKE_MATCH_1}")
    set(day ${CMAKE_MATCH_2})
    set(month_name ${CMAKE_MATCH_3})
    set(year ${CMAKE_MATCH_4})
    break()
  endif()
endforeach()
if(NOT release_stamp)
  message(FATAL_ERROR "${changelog}: the newest entry has no trailer line with a date")
endif()
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names ${month_name} month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "${changelog}: no month in the date ${release_stamp}")
endif()
math(EXPR month "${month_index} + 1")
string(REGEX REPLACE "^0" "" day "${day}")

# Days since 1970-01-01 of a Gregorian date, so that tools given SOURCE_DATE_EPOCH print the
# release's date. The year is counted from March, so that a leap day ends it.
if(month GREATER 2)
  set(y ${year})
  math(EXPR march_month "${month} - 3")
else()
  math(EXPR y "${year} - 1")
  math(EXPR march_month "${month} + 9")
endif()
math(EXPR era "${y} / 400")
math(EXPR year_of_era "${y} - ${era} * 400")
math(EXPR day_of_year "(153 * ${march_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR BOARDPANEL_RELEASE_EPOCH "${days} * 86400")

string(LENGTH "${month}" month_digits)
string(LENGTH "${day}" day_digits)
if(month_digits EQUAL 1)
  set(month 0${month})
endif()
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
set(BOARDPANEL_RELEASE_DATE ${year}-${month}-${day})
