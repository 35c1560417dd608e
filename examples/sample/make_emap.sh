#!/usr/bin/env bash
# Writes emap.tgx beside this script: the erodibility of the sample's 121 x 121 nodes,
# 10 m apart. A belt of soft sediments, twice the default erodibility (4e-8), runs along the
# domain's middle; its banks are half as erodible, so the channel keeps to the belt.
set -euo pipefail
cd "$(dirname "$0")"

nx=121
ny=121
lag=10
tmp=$(mktemp emap.tgx.XXXXXX)
trap 'rm -f "$tmp"' EXIT
{
  echo "TGX_DIM 2"
  echo "TGX_VERSION 1"
  echo "TGX_LOCATION 0 0 0"
  echo "TGX_ROTATION 0"
  echo "TGX_ORIGIN 0 0"
  echo "TGX_NB_NODES $nx $ny"
  echo "TGX_LAGS $lag $lag"
  echo "TGX_ORDER +X +Y +Z"
  echo "TGX_NB_VARIABLES 1"
  echo "TGX_VARIABLE_1 EROD Erodibility"
  echo "TGX_UNDEFINED_1 NA"
  echo "TGX_VALUES "
  # Rows of nodes, X fastest; the belt is 300 m wide around y = 600 m.
  awk -v nx="$nx" -v ny="$ny" -v lag="$lag" 'BEGIN {
    for (j = 0; j < ny; ++j) {
      y = j * lag;
      d = y - 600; if (d < 0) d = -d;
      value = (d <= 150) ? "8e-08" : "2e-08";
      for (i = 0; i < nx; ++i) print value;
    }
  }'
} > "$tmp"
chmod 644 "$tmp"
mv "$tmp" emap.tgx
trap - EXIT
