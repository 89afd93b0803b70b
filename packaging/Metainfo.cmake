# Writes the AppStream metainfo from its template: the version and the modalias lines
# of the supported cameras (cmake -DTEMPLATE= -DMODALIASES= -DVERSION= -DOUTPUT= -P).
file(READ ${TEMPLATE} text)
file(READ ${MODALIASES} modaliases)
string(REPLACE "@KORVEX_MODALIASES@" "${modaliases}" text "${text}")
string(REPLACE "@KORVEX_VERSION@" "${VERSION}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
