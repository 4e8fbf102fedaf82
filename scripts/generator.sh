# Sourced by the build scripts: a new build folder is made for Ninja (an
# existing one keeps its generator), since a build with nothing to do takes a
# tenth of make's time.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
