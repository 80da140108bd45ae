# Encodes one text-format battle source into a battle file (one serialised
# BattleArgs; -DMESSAGE= names another message of the package). Run with
# -DPROTOC= -DPROTO= -DINPUT= -DOUTPUT=.
# The bytes go to a temporary file first; a failed encode leaves no output,
# not even a stale one from an earlier build.
foreach(var PROTOC PROTO INPUT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EncodeBattle.cmake needs -D${var}=")
  endif()
endforeach()

if(NOT DEFINED MESSAGE)
  set(MESSAGE BattleArgs)
endif()

get_filename_component(proto_dir ${PROTO} DIRECTORY)
get_filename_component(proto_name ${PROTO} NAME)
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})

set(temp ${OUTPUT}.tmp)
execute_process(
  COMMAND ${PROTOC} --encode=Game.ProtoBuf.${MESSAGE} -I ${proto_dir} ${proto_name}
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${temp}
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${temp} ${OUTPUT})
  message(FATAL_ERROR "cannot encode ${INPUT}:\n${err}")
endif()
file(RENAME ${temp} ${OUTPUT})
