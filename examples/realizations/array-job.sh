#!/usr/bin/env bash
# Realizations of one batch as a Slurm job array: each task runs the batch with its own seed,
# the task's index, in its own folder runs/seed_<seed> beside the folder it was submitted
# from, and leaves there its exports, its messages (ondal.log) and the exit status of ondal
# (status: 0 for a run that wrote everything it asked for, 10 for one whose block and block
# exports are whole but a derived result is missing, such as the Nexus inference from a well
# that cuts no sand; both hold a complete block). Submit it from the top of the clone:
#     sbatch examples/realizations/array-job.sh
# and, once the array has ended, list the statuses with:  grep -H . runs/*/status
# EXAMPLE (the folder of the batch and its inputs), BATCH (the batch file's name) and ONDAL
# (the program) may be given in the environment of sbatch.
#SBATCH --job-name=ondal-realizations
#SBATCH --array=1-100%20
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=00:30:00
#SBATCH --output=ondal-%A_%a.out
set -euo pipefail

cd "${SLURM_SUBMIT_DIR:-.}"
example="${EXAMPLE:-examples/sample}"
batch="${BATCH:-sample.txt}"
ondal="${ONDAL:-$PWD/build/ondal}"
seed="${SLURM_ARRAY_TASK_ID:?run it as a job array}"

dir="runs/seed_$seed"
mkdir -p "$dir"
cp "$example"/* "$dir"/
sed -i "s/^SIM_SEED *=.*/SIM_SEED = $seed/" "$dir/$batch"
status=0
"$ondal" -b "$dir/$batch" > "$dir/ondal.log" 2>&1 || status=$?
echo "$status" > "$dir/status"
# The scheduler's own record of the task shows a failed realization too; a complete block
# with a derived result missing (10) is no failed task.
if [ "$status" -eq 10 ]; then exit 0; fi
exit "$status"
