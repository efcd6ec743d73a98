# R's psych side of bench/compare_factor_fits_with_psych.sh (run only by that script).
#
#   Rscript psych_factor_fits.R export DIR
#       the correlation matrices compared, as DIR/NAME.csv (names in the
#       first row and column), and DIR/subjects.txt ("NAME N" per line):
#       bfi (psych's 25 items, Pearson, pairwise complete), ability
#       (psychTools' 16 items, Pearson and tetrachoric, pairwise complete),
#       and two data sets simulated here with a known structure (seed 1):
#       known3 (3 factors, 15 variables loading 0.6, N = 600) and known5 (5
#       factors, 25 variables loading 0.55, N = 1,000).
#   Rscript psych_factor_fits.R efa MATRIX.csv
#       fa(r, nfactors = 1, fm = "minres")$values and beside them the same
#       eigenvalues from the exact one-factor solution (principal axes
#       iterated to a fixed point), one position per line.
#   Rscript psych_factor_fits.R ml MATRIX.csv N MOST
#       for 0..MOST factors "model M statistic X df D p P": fa's null.chisq
#       and null.dof (with R's pchisq for p) for 0, then fa(r, nfactors = M, fm = "ml", n.obs = N)'s STATISTIC, dof and
#       PVAL; then "seconds S", the time of the fits.
suppressPackageStartupMessages(library(psych))

args <- commandArgs(trailingOnly = TRUE)
usage <- function() stop("usage: psych_factor_fits.R export DIR | efa MATRIX | ml MATRIX N MOST")
if (length(args) < 2) usage()

read_matrix <- function(path) {
  table <- read.csv(path, check.names = FALSE, row.names = 1)
  as.matrix(table)
}
write_matrix <- function(m, path) write.csv(m, path, quote = FALSE)
quiet <- function(expr) suppressWarnings(suppressMessages(expr))

simulated <- function(factors, variables, n, loading) {
  common <- matrix(rnorm(n * factors), n, factors)
  x <- sapply(seq_len(variables), function(j) {
    loading * common[, (j - 1) %% factors + 1] + sqrt(1 - loading^2) * rnorm(n)
  })
  colnames(x) <- paste0("x", seq_len(variables))
  x
}

command <- args[[1]]
if (command == "export") {
  dir <- args[[2]]
  home <- if ("bfi" %in% data(package = "psych")$results[, "Item"]) "psych" else "psychTools"
  data(bfi, package = home, envir = environment())
  data(ability, package = "psychTools", envir = environment())
  set.seed(1)
  known3 <- simulated(3, 15, 600, 0.6)
  known5 <- simulated(5, 25, 1000, 0.55)
  matrices <- list(bfi = cor(bfi[, 1:25], use = "pairwise"), ability = cor(ability, use = "pairwise"),
                   ability_tetrachoric = quiet(tetrachoric(ability)$rho),
                   known3 = cor(known3), known5 = cor(known5))
  subjects <- c(bfi = 2800, ability = 1525, ability_tetrachoric = 1525, known3 = 600, known5 = 1000)
  for (name in names(matrices)) write_matrix(matrices[[name]], file.path(dir, paste0(name, ".csv")))
  writeLines(paste(names(subjects), subjects), file.path(dir, "subjects.txt"))
} else if (command == "efa") {
  r <- read_matrix(args[[2]])
  values <- quiet(fa(r, nfactors = 1, fm = "minres"))$values
  # The same solution a second way, iterated until it stands still: the
  # communalities h made lambda_1 v_1^2 of R with h on its diagonal, over and
  # over (principal axes), which fa's optimiser approaches only to its own
  # stopping rule.
  h <- 1 - 1 / diag(solve(r))
  for (i in 1:100000) {
    s <- r
    diag(s) <- h
    e <- eigen(s, symmetric = TRUE)
    step <- e$vectors[, 1]^2 * e$values[1]
    done <- max(abs(step - h)) < 1e-15
    h <- step
    if (done) break
  }
  s <- r
  diag(s) <- h
  fixed <- eigen(s, symmetric = TRUE, only.values = TRUE)$values
  writeLines(paste(format(values, digits = 17), format(fixed, digits = 17)))
} else if (command == "ml") {
  if (length(args) != 4) usage()
  r <- read_matrix(args[[2]])
  n <- as.numeric(args[[3]])
  most <- as.integer(args[[4]])
  first <- quiet(fa(r, nfactors = 1, fm = "ml", n.obs = n, rotate = "none"))
  cat(sprintf("model 0 statistic %.10g df %d p %.10g\n", first$null.chisq, as.integer(first$null.dof),
              pchisq(first$null.chisq, first$null.dof, lower.tail = FALSE)))
  elapsed <- system.time(for (m in seq_len(most)) {
    f <- quiet(fa(r, nfactors = m, fm = "ml", n.obs = n, rotate = "none"))
    cat(sprintf("model %d statistic %.10g df %d p %.10g\n", m, f$STATISTIC, f$dof,
                if (is.na(f$PVAL)) -1 else f$PVAL))
  })[["elapsed"]]
  cat(sprintf("seconds %.4f\n", elapsed))
} else {
  usage()
}
