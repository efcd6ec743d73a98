# R's side of bench/compare_criteria_with_r.sh (run only by that script):
# the reference numbers for the retention criteria, each written out here
# from its definition, beside psych's and nFactors' own functions.
#
#   Rscript criteria_reference.R export DIR
#       psych's bfi items (A1..O5), complete rows, to DIR/bfi.csv (psych's
#       ability items have left Debian's psych for psychTools, which Debian
#       lacks); the correlation matrix of Harman's 24 psychological tests
#       (R's datasets, N = 145) to DIR/harman74.csv; and data made with a
#       known number of factors, DIR/known_K_SEED.csv (K factors, unequal
#       loadings).
#   Rscript criteria_reference.R map MATRIX.csv
#       the average partial correlations (squared, fourth power) for 0 to
#       V - 1 components by the definition, one line each, and psych's
#       VSS(fm = "pc")$map for 1 to V - 1: "direct2 ...", "direct4 ...",
#       "psych ...", then "count map M map4 M4 psych P".
#   Rscript criteria_reference.R scree MATRIX.csv RANDOM.txt N
#       nFactors' nScree on the matrix's eigenvalues with the random means
#       in RANDOM.txt as aparallel: "oc C af A"; and the empirical Kaiser
#       criterion by its formula for N subjects: "ekc E"; Kaiser's rule:
#       "kaiser K".
#   Rscript criteria_reference.R time DATA.csv
#       seconds R takes for what it has of the criteria on the data's
#       Pearson matrix: psych's VSS map and nFactors' parallel (1,000
#       replications, components) with nScree: "elapsed S".
suppressPackageStartupMessages({
  library(psych)
  library(nFactors)
})

args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 2) stop("usage: criteria_reference.R export DIR | map M | scree M RANDOM N | time DATA")

read_matrix <- function(path) {
  m <- as.matrix(read.csv(path, row.names = 1, check.names = FALSE))
  unname(m)
}

# The definition (Velicer 1976; fourth powers: Velicer, Eaton & Fava 2000):
# m components partialled out of R, the off-diagonal partials averaged.
average_partials <- function(r, power) {
  v <- ncol(r)
  e <- eigen(r, symmetric = TRUE)
  off <- function(m) (sum(m^power) - sum(diag(m)^power)) / (v * (v - 1))
  out <- off(r)
  for (m in 1:(v - 1)) {
    a <- e$vectors[, 1:m, drop = FALSE] %*% diag(sqrt(e$values[1:m]), m)
    c <- r - a %*% t(a)
    d <- diag(1 / sqrt(diag(c)))
    out <- c(out, off(d %*% c %*% d))
  }
  out
}

if (args[1] == "export") {
  dir <- args[2]
  bfi <- psych::bfi[, 1:25]
  write.csv(bfi[complete.cases(bfi), ], file.path(dir, "bfi.csv"), row.names = FALSE)
  write.csv(datasets::Harman74.cor$cov, file.path(dir, "harman74.csv"))
  for (k in 1:4) {
    set.seed(100 + k)
    n <- 500
    per <- 5
    loadings <- 0.8 - 0.1 * ((seq_len(k * per) - 1) %% k)
    f <- matrix(rnorm(n * k), n, k)
    x <- sapply(seq_len(k * per), function(j) {
      loadings[j] * f[, (j - 1) %% k + 1] + sqrt(1 - loadings[j]^2) * rnorm(n)
    })
    colnames(x) <- paste0("x", seq_len(ncol(x)))
    write.csv(x, file.path(dir, sprintf("known_%d_%d.csv", k, 100 + k)), row.names = FALSE)
  }
} else if (args[1] == "map") {
  r <- read_matrix(args[2])
  d2 <- average_partials(r, 2)
  d4 <- average_partials(r, 4)
  p <- VSS(r, n = ncol(r) - 1, fm = "pc", n.obs = 1000, plot = FALSE)$map
  cat("direct2", sprintf("%.17g", d2), "\n")
  cat("direct4", sprintf("%.17g", d4), "\n")
  cat("psych", sprintf("%.17g", p), "\n")
  cat("count map", which.min(d2) - 1, "map4", which.min(d4) - 1, "psych", which.min(p), "\n")
} else if (args[1] == "scree") {
  r <- read_matrix(args[2])
  random <- scan(args[3], quiet = TRUE)
  n <- as.numeric(args[4])
  eig <- eigen(r, symmetric = TRUE, only.values = TRUE)$values
  s <- nScree(x = eig, aparallel = random, model = "components")
  p <- length(eig)
  ref <- pmax(1, (1 + sqrt(p / n))^2 * (p - c(0, cumsum(eig))[1:p]) / (p - seq_len(p) + 1))
  ekc <- which(eig <= ref)[1] - 1
  cat("oc", s$Components$noc, "af", s$Components$naf, "ekc", ekc, "kaiser", sum(eig > 1), "\n")
} else if (args[1] == "time") {
  x <- read.csv(args[2])
  elapsed <- system.time({
    r <- cor(x)
    VSS(r, n = ncol(r) - 1, fm = "pc", n.obs = nrow(x), plot = FALSE)
    ap <- parallel(subject = nrow(x), var = ncol(x), rep = 1000, cent = 0.05)
    nScree(x = eigen(r)$values, aparallel = ap$eigen$mevpea)
  })["elapsed"]
  cat("elapsed", elapsed, "\n")
} else {
  stop("unknown command ", args[1])
}
